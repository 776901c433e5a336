// Programmable shaders on the OpenGL device: a quad through a vertex and a
// pixel shader that read constant registers, the constant upload of the
// written range only, the epilogue's fog and alpha test, shaders beside the
// fixed-function pipeline, and shader text that does not compile.
#include "tests/platform/gfx_shader_fixture.h"

#include "platform/gfx/warm_up.h"

using GfxGolden::Rig;
using GfxShaders::At;
using GfxShaders::DrawRect;
using GfxShaders::Near;

namespace {

// Reaches the OpenGL class behind the Direct3D interface, for the counters the tests compare:
// bytes of constants uploaded, programs cached, pending GL error. The dynamic_cast gives null, not
// an exception, when d is some other kind of device.
Gfx::Gl::GlDevice* Gl(IDirect3DDevice9* d) { return dynamic_cast<Gfx::Gl::GlDevice*>(d); }

}  // namespace

// Draws in two frames with the same shaders and bindings. The first checks the colour arithmetic,
// the second how many bytes of constants each draw sends. The pixel constants are set before the
// first frame only, so the second frame's colour also shows that they outlive a finished frame.
TEST(GfxShaderGl, QuadThroughShadersReadsConstants) {
    Rig rig;
    GOLDEN_OPEN_OR_SKIP(rig);
    IDirect3DDevice9* d = rig.device;
    IDirect3DVertexShader9* vs = GfxShaders::VertexShader(d, "test_constants");
    IDirect3DPixelShader9* ps = GfxShaders::PixelShader(d, "test_tex_constant");
    IDirect3DVertexDeclaration9* decl = GfxShaders::Declaration(d);
    IDirect3DTexture9* grey =
        GfxGolden::MakeTexture(d, 4, 4, 1, D3DFMT_A8R8G8B8, [](u32, u32, u32) { return 0xFF808080u; });
    ASSERT_TRUE(vs && ps && decl && grey);

    ASSERT_EQ(d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), D3D_OK);
    ASSERT_EQ(d->BeginScene(), D3D_OK);
    // Direct3D culls by winding unless told otherwise; with culling off the order of the
    // rectangle's corners cannot make it vanish.
    d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    d->SetVertexDeclaration(decl);
    d->SetVertexShader(vs);
    d->SetPixelShader(ps);
    d->SetTexture(0, grey);
    GfxShaders::PlainConstants(d);
    GfxShaders::SetConstant(d, 3, 1.0f, 0.5f, 0.25f, 1.0f);
    GfxShaders::SetPixelConstant(d, 0, 1.0f, 0.5f, 1.0f, 1.0f);
    GfxShaders::SetPixelConstant(d, 1, 0.0f, 0.0f, 0.25f, 0.0f);
    // The left half of the screen, edges between pixel centres.
    DrawRect(d, 64, -0.5f, -0.5f, 31.5f, 63.5f);
    std::vector<u32> frame = GfxGolden::Finish(d);
    GfxShaders::SaveIfAsked("shader_constants", frame);
    // grey x (1, 0.5, 0.25) x pc0 (1, 0.5, 1) + pc1 (0, 0, 0.25)
    EXPECT_TRUE(Near(At(frame, 10, 10), 0xFF802060u));
    // Direct3D 9 puts pixel centres at whole numbers, so an edge at 31.5 makes column 31 the last
    // one covered and leaves column 32 with the clear colour. Untouched pixels went through no
    // arithmetic and are compared exactly.
    EXPECT_TRUE(Near(At(frame, 31, 63), 0xFF802060u));
    EXPECT_EQ(At(frame, 32, 10), 0xFF000000u);
    EXPECT_EQ(At(frame, 60, 60), 0xFF000000u);

    // The next draws send only the registers written since the last one.
    Gfx::Gl::GlDevice* gl = Gl(d);
    ASSERT_NE(gl, nullptr);
    ASSERT_EQ(d->BeginScene(), D3D_OK);
    GfxShaders::SetConstant(d, 3, 1.0f, 1.0f, 1.0f, 1.0f);
    DrawRect(d, 64, -0.5f, -0.5f, 31.5f, 63.5f);
    // The upload is counted in bytes: one register is four floats, 16 bytes. c3 is the one vertex
    // register written since the previous draw.
    EXPECT_EQ(gl->LastConstantUpload(), 16u);
    DrawRect(d, 64, -0.5f, -0.5f, 31.5f, 63.5f);
    // Nothing was written between the two draws, so nothing is sent again.
    EXPECT_EQ(gl->LastConstantUpload(), 0u);
    // The higher register is written first, to show that the range grows downwards as well. It
    // runs from the lowest to the highest register written, 40 - 12 + 1 = 29 registers, and c13 to
    // c39 travel along although they were not written.
    GfxShaders::SetConstant(d, 40, 0, 0, 0, 0);
    GfxShaders::SetConstant(d, 12, 0, 0, 0, 1);
    DrawRect(d, 64, -0.5f, -0.5f, 31.5f, 63.5f);
    EXPECT_EQ(gl->LastConstantUpload(), 29u * 16u);  // c12..c40
    // Every register the device keeps reaches the shaders.
    GfxShaders::SetConstant(d, 200, 1, 1, 1, 1);
    DrawRect(d, 64, -0.5f, -0.5f, 31.5f, 63.5f);
    // 16 bytes and not a range reaching back to c12: each draw empties the written range, so c200
    // stands alone.
    EXPECT_EQ(gl->LastConstantUpload(), 16u);
    frame = GfxGolden::Finish(d);
    // c3 is now all ones, so the vertex colour no longer scales the texture: green is 128 x 0.5 =
    // 64 (0x40), blue 128 + 64 = 192 (0xC0).
    EXPECT_TRUE(Near(At(frame, 10, 10), 0xFF8040C0u));  // grey x pc0 + pc1
    EXPECT_EQ(gl->TakeGlError(), 0u);

    grey->Release();
    decl->Release();
    ps->Release();
    vs->Release();
}

// Each of the three draws fills its own quarter of the screen, so one frame shows all the results:
// fog top left, the failed alpha test top right, the passed one bottom left. The bottom right
// quarter stays unused.
TEST(GfxShaderGl, EpilogueAppliesFogAndAlphaTest) {
    Rig rig;
    GOLDEN_OPEN_OR_SKIP(rig);
    IDirect3DDevice9* d = rig.device;
    IDirect3DVertexShader9* vs = GfxShaders::VertexShader(d, "test_constants");
    IDirect3DPixelShader9* ps = GfxShaders::PixelShader(d, "test_gouraud");
    IDirect3DVertexDeclaration9* decl = GfxShaders::Declaration(d);
    ASSERT_TRUE(vs && ps && decl);
    ASSERT_EQ(d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), D3D_OK);
    ASSERT_EQ(d->BeginScene(), D3D_OK);
    d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    d->SetVertexDeclaration(decl);
    d->SetVertexShader(vs);
    d->SetPixelShader(ps);
    GfxShaders::PlainConstants(d);
    // Taken after the shaders are made and before the first draw, so the difference further down
    // counts just the programs these three draws need.
    const size_t before = Gl(d)->CachedShaderPrograms();
    // Fog: the factor the vertex shader writes (0.25) mixes red into blue.
    d->SetRenderState(D3DRS_FOGENABLE, 1);
    d->SetRenderState(D3DRS_FOGCOLOR, 0xFF0000FF);
    // The fourth component of c13 carries the fog factor here. In Direct3D a factor of 1 keeps the
    // pixel's own colour and 0 gives the fog colour alone.
    GfxShaders::SetConstant(d, 13, 0, 0, 0, 0.25f);
    GfxShaders::SetConstant(d, 3, 1, 0, 0, 1);
    DrawRect(d, 64, -0.5f, -0.5f, 31.5f, 31.5f);
    // Fog has to go off before the alpha test comes on. With both on, the next draws would ask for
    // a combined epilogue and check neither effect by itself.
    d->SetRenderState(D3DRS_FOGENABLE, 0);
    GfxShaders::SetConstant(d, 13, 0, 0, 0, 1);
    // Alpha test: alpha 0.2 (51) fails "greater than 100", 0.6 (153) passes.
    d->SetRenderState(D3DRS_ALPHATESTENABLE, 1);
    d->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
    d->SetRenderState(D3DRS_ALPHAREF, 100);
    GfxShaders::SetConstant(d, 3, 0, 1, 0, 0.2f);
    DrawRect(d, 64, 31.5f, -0.5f, 63.5f, 31.5f);
    GfxShaders::SetConstant(d, 3, 0, 1, 0, 0.6f);
    DrawRect(d, 64, -0.5f, 31.5f, 31.5f, 63.5f);
    d->SetRenderState(D3DRS_ALPHATESTENABLE, 0);
    // Each epilogue is a program of its own.
    EXPECT_EQ(Gl(d)->CachedShaderPrograms(), before + 2);
    std::vector<u32> frame = GfxGolden::Finish(d);
    // Red is 0.25 x 255 = 64 (0x40), blue is the remaining 0.75 x 255 = 191 (0xBF).
    EXPECT_TRUE(Near(At(frame, 10, 10), 0xFF4000BFu));
    // The rejected rectangle writes no pixel at all, so the clear colour must be there exactly,
    // its alpha included.
    EXPECT_EQ(At(frame, 50, 10), 0xFF000000u);
    // The alpha that passed is stored as it is: 0.6 x 255 = 153, which is 0x99. Green stays full
    // because nothing blends it with the background.
    EXPECT_TRUE(Near(At(frame, 10, 50), 0x9900FF00u));
    decl->Release();
    ps->Release();
    vs->Release();
}

// Pairs a shader for one half of the pipeline with fixed function for the other, both ways round
// in one scene: the left half has a vertex shader and no pixel shader, the right half a pixel
// shader and no vertex shader.
TEST(GfxShaderGl, ShadersBesideTheFixedFunctionPipeline) {
    Rig rig;
    GOLDEN_OPEN_OR_SKIP(rig);
    IDirect3DDevice9* d = rig.device;
    IDirect3DVertexShader9* vs = GfxShaders::VertexShader(d, "test_constants");
    IDirect3DPixelShader9* ps = GfxShaders::PixelShader(d, "test_tex_constant");
    IDirect3DVertexDeclaration9* decl = GfxShaders::Declaration(d);
    IDirect3DTexture9* grey =
        GfxGolden::MakeTexture(d, 4, 4, 1, D3DFMT_A8R8G8B8, [](u32, u32, u32) { return 0xFF808080u; });
    ASSERT_TRUE(vs && ps && decl && grey);
    ASSERT_EQ(d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), D3D_OK);
    ASSERT_EQ(d->BeginScene(), D3D_OK);
    d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    // Lighting is on by default in Direct3D 9. Off, the vertex's own diffuse colour is what the
    // fixed-function side works with.
    d->SetRenderState(D3DRS_LIGHTING, 0);
    d->SetTexture(0, grey);
    GfxShaders::PlainConstants(d);
    // A vertex shader with the fixed-function stages: texture x diffuse.
    d->SetVertexDeclaration(decl);
    // No pixel shader has been set on this device yet, and that is what selects the fixed-function
    // texture stages for this draw.
    d->SetVertexShader(vs);
    GfxShaders::SetConstant(d, 3, 0, 1, 1, 1);
    DrawRect(d, 64, -0.5f, -0.5f, 31.5f, 63.5f);
    // The fixed-function vertex pipeline (screen positions) with a pixel
    // shader: pc0 scales the texture x the vertex colour.
    d->SetVertexShader(nullptr);
    d->SetPixelShader(ps);
    GfxShaders::SetPixelConstant(d, 0, 1, 1, 1, 1);
    GfxShaders::SetPixelConstant(d, 1, 0, 0, 0, 0);
    GfxGolden::DrawScreenRect(d, 31.5f, -0.5f, 63.5f, 63.5f, 0xFFFF0000);
    std::vector<u32> frame = GfxGolden::Finish(d);
    // Left: grey x (0, 1, 1) takes red away. Right: grey x the red vertex colour leaves red at
    // 128, with pc0 all ones and pc1 all zeros changing nothing.
    EXPECT_TRUE(Near(At(frame, 10, 30), 0xFF008080u));
    EXPECT_TRUE(Near(At(frame, 50, 30), 0xFF800000u));
    grey->Release();
    decl->Release();
    ps->Release();
    vs->Release();
}

// Checks that creation itself refuses unusable text, without waiting for a draw, and then that
// equal text does not lead to a second program.
TEST(GfxShaderGl, ShaderTextThatDoesNotCompileIsRefused) {
    Rig rig;
    GOLDEN_OPEN_OR_SKIP(rig);
    IDirect3DDevice9* d = rig.device;
    struct Case {
        bool vertex;
        std::string text;
    };
    // The first case has the required entry function, so only compiling it can show the undeclared
    // name. The second has no vs_main, and the last returns a vec3 from ps_main where the others
    // return a vec4.
    const Case cases[] = {
        {true, "void vs_main() { vPosition = notDeclared; }"},
        {true, "void main() {}"},
        {false, "vec4 ps_main() { return vDiffuse; }"},                     // no sampler pragma
        {false, "#pragma samplers\nvec4 ps_main() { return texture(s0, vTex0.xy); }"},  // s0 not declared
        {false, "#pragma samplers 2d\nvec3 ps_main() { return vec3(1.0); }"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        if (c.vertex) {
            // A non-null marker that is never dereferenced: the null check below then proves that
            // the failed call cleared the pointer, and did not merely leave it alone.
            IDirect3DVertexShader9* s = reinterpret_cast<IDirect3DVertexShader9*>(1);
            // Shaders come as source text with an explicit length, not as Direct3D 9 byte code,
            // which carries its own end mark.
            EXPECT_EQ(d->CreateVertexShader(c.text.data(), static_cast<u32>(c.text.size()), &s), D3DERR_INVALIDCALL);
            EXPECT_EQ(s, nullptr);
        } else {
            IDirect3DPixelShader9* s = reinterpret_cast<IDirect3DPixelShader9*>(1);
            EXPECT_EQ(d->CreatePixelShader(c.text.data(), static_cast<u32>(c.text.size()), &s), D3DERR_INVALIDCALL);
            EXPECT_EQ(s, nullptr);
        }
    }
    // The same code made twice shares its programs.
    IDirect3DVertexShader9* a = GfxShaders::VertexShader(d, "test_constants");
    IDirect3DVertexShader9* b = GfxShaders::VertexShader(d, "test_constants");
    IDirect3DPixelShader9* ps = GfxShaders::PixelShader(d, "test_gouraud");
    IDirect3DVertexDeclaration9* decl = GfxShaders::Declaration(d);
    ASSERT_EQ(d->BeginScene(), D3D_OK);
    d->SetVertexDeclaration(decl);
    d->SetPixelShader(ps);
    GfxShaders::PlainConstants(d);
    d->SetVertexShader(a);
    DrawRect(d, 64, -0.5f, -0.5f, 31.5f, 63.5f);
    // The count is taken after a draw because programs are made for a draw's state, not for a
    // shader object alone. Between this draw and the next only the vertex shader object changes,
    // so a larger count could come from nothing else.
    const size_t programs = Gl(d)->CachedShaderPrograms();
    d->SetVertexShader(b);
    DrawRect(d, 64, -0.5f, -0.5f, 31.5f, 63.5f);
    EXPECT_EQ(Gl(d)->CachedShaderPrograms(), programs);
    // No frame is read back here, so the scene is closed directly and not through Finish.
    ASSERT_EQ(d->EndScene(), D3D_OK);
    decl->Release();
    ps->Release();
    b->Release();
    a->Release();
}

TEST(GfxShaderGl, WarmUpMakesTheShaderProgramBeforeTheDraw) {
    Rig rig;
    GOLDEN_OPEN_OR_SKIP(rig);
    IDirect3DDevice9* d = rig.device;
    IDirect3DVertexShader9* vs = GfxShaders::VertexShader(d, "test_constants");
    IDirect3DPixelShader9* ps = GfxShaders::PixelShader(d, "test_gouraud");
    IDirect3DVertexDeclaration9* decl = GfxShaders::Declaration(d);
    ASSERT_TRUE(vs && ps && decl);
    d->SetVertexDeclaration(decl);
    d->SetVertexShader(vs);
    d->SetPixelShader(ps);
    // Fog makes the needed program differ from the plain one. If the warm-up ignored render states
    // it would prepare the wrong variant, and the draw below would raise the count a second time.
    d->SetRenderState(D3DRS_FOGENABLE, 1);
    const size_t before = Gl(d)->CachedShaderPrograms();
    // Works from the state bound at this moment, outside any scene, so shaders, declaration and
    // render states must all be set first. Constants may follow later, as they do below: their
    // values are not part of the program.
    ASSERT_EQ(Gfx::PrepareCurrentState(d), D3D_OK);
    EXPECT_EQ(Gl(d)->CachedShaderPrograms(), before + 1);
    ASSERT_EQ(d->BeginScene(), D3D_OK);
    GfxShaders::PlainConstants(d);
    DrawRect(d, 64, -0.5f, -0.5f, 31.5f, 63.5f);
    ASSERT_EQ(d->EndScene(), D3D_OK);
    EXPECT_EQ(Gl(d)->CachedShaderPrograms(), before + 1);
    decl->Release();
    ps->Release();
    vs->Release();
}

// The skinning helpers of the prelude: bone numbers from the blend-index
// bytes (as Direct3D's D3DCOLOR-to-bytes turn gives them) and bone matrices
// from c24 on, three registers a bone.
TEST(GfxShaderGl, BonesComeFromTheirRegisters) {
    Rig rig;
    GOLDEN_OPEN_OR_SKIP(rig);
    IDirect3DDevice9* d = rig.device;
    IDirect3DVertexShader9* vs = GfxShaders::VertexShader(d, "test_skinned");
    IDirect3DPixelShader9* ps = GfxShaders::PixelShader(d, "test_gouraud");
    // Offsets and types must agree with SkinVertex below: three floats take bytes 0 to 11, then
    // two packed colours of 4 bytes each, 20 bytes a vertex.
    const D3DVERTEXELEMENT9 elements[] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
                                          {0, 12, D3DDECLTYPE_D3DCOLOR, 0, D3DDECLUSAGE_BLENDINDICES, 0},
                                          {0, 16, D3DDECLTYPE_D3DCOLOR, 0, D3DDECLUSAGE_BLENDWEIGHT, 0},
                                          D3DDECL_END()};
    IDirect3DVertexDeclaration9* decl = nullptr;
    ASSERT_EQ(d->CreateVertexDeclaration(elements, &decl), D3D_OK);
    ASSERT_TRUE(vs && ps && decl);
    ASSERT_EQ(d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), D3D_OK);
    ASSERT_EQ(d->BeginScene(), D3D_OK);
    d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    d->SetVertexDeclaration(decl);
    d->SetVertexShader(vs);
    d->SetPixelShader(ps);
    GfxShaders::PlainConstants(d);
    GfxShaders::SetConstant(d, 6, 1, 1, 0, 1);  // yellow
    // Bone 0 moves left by half the screen, bone 3 right by half and up by a quarter.
    const f32 bones[2][12] = {{1, 0, 0, -0.5f, 0, 1, 0, 0, 0, 0, 1, 0}, {1, 0, 0, 0.5f, 0, 1, 0, 0.5f, 0, 0, 1, 0}};
    ASSERT_EQ(d->SetVertexShaderConstantF(24, bones[0], 3), D3D_OK);
    // Bone 3 starts at c33, after three bones of three registers each. Bones 1 and 2 are left
    // unwritten, since no vertex names them.
    ASSERT_EQ(d->SetVertexShaderConstantF(24 + 3 * 3, bones[1], 3), D3D_OK);
    struct SkinVertex {
        f32 x, y, z;
        D3DCOLOR indices, weights;
    };
    // Bone numbers: first in the lowest byte, second in the next one.
    // Weight: the first bone's share in the red byte.
    auto quad = [&](D3DCOLOR indices, D3DCOLOR weights) {
        // 0.125 in clip space is 4 pixels, so each quad is about 8 pixels wide and the probed
        // centres lie well inside it.
        const f32 s = 0.125f;
        const SkinVertex q[4] = {{-s, s, 0.5f, indices, weights},
                                 {s, s, 0.5f, indices, weights},
                                 {-s, -s, 0.5f, indices, weights},
                                 {s, -s, 0.5f, indices, weights}};
        EXPECT_EQ(d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, q, sizeof(SkinVertex)), D3D_OK);
    };
    quad(0x00000003, 0x00FF0000);  // all bone 3: centre at clip (0.5, 0.5), pixel (48, 16)
    quad(0x00000300, 0x00FF0000);  // all bone 0: centre at clip (-0.5, 0), pixel (16, 32)
    std::vector<u32> frame = GfxGolden::Finish(d);
    GfxShaders::SaveIfAsked("shader_bones", frame);
    EXPECT_EQ(At(frame, 48, 16), 0xFFFFFF00u);
    EXPECT_EQ(At(frame, 16, 32), 0xFFFFFF00u);
    // The quad's place if no bone moved it, and below that its place if bone 3 moved it sideways
    // only. Both must stay background.
    EXPECT_EQ(At(frame, 32, 32), 0xFF000000u);
    EXPECT_EQ(At(frame, 48, 32), 0xFF000000u);
    decl->Release();
    ps->Release();
    vs->Release();
}

TEST(GfxShaderGl, EveryAdvertisedConstantRegisterReachesTheShaders) {
    Rig rig;
    GOLDEN_OPEN_OR_SKIP(rig);
    IDirect3DDevice9* d = rig.device;
    D3DCAPS9 caps{};
    ASSERT_EQ(d->GetDeviceCaps(&caps), D3D_OK);
    // Ties the advertised limit to the test: c255, used below, is the last register only while the
    // limit is 256.
    ASSERT_EQ(caps.MaxVertexShaderConst, 256u);
    IDirect3DVertexShader9* plain = GfxShaders::VertexShader(d, "test_constants");
    IDirect3DVertexShader9* last = GfxShaders::VertexShader(d, "test_last_constant");
    IDirect3DPixelShader9* high = GfxShaders::PixelShader(d, "test_high_constants");
    IDirect3DPixelShader9* gouraud = GfxShaders::PixelShader(d, "test_gouraud");
    IDirect3DVertexDeclaration9* decl = GfxShaders::Declaration(d);
    ASSERT_TRUE(plain && last && high && gouraud && decl);

    ASSERT_EQ(d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), D3D_OK);
    ASSERT_EQ(d->BeginScene(), D3D_OK);
    d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    d->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    d->SetVertexDeclaration(decl);
    // Left: the pixel shader reads registers 2, 3, 4 and 31 (written after
    // the first draw that used the shader, so the later writes must follow).
    d->SetVertexShader(plain);
    d->SetPixelShader(high);
    GfxShaders::PlainConstants(d);
    GfxShaders::SetPixelConstant(d, 2, 0.0f, 0.0f, 0.0f, 0.0f);
    GfxShaders::SetPixelConstant(d, 3, 1.0f, 0.0f, 0.0f, 0.0f);
    GfxShaders::SetPixelConstant(d, 4, 1.0f, 1.0f, 1.0f, 0.0f);
    // Of the four registers read, this one alone has a non-zero alpha. It is not written again
    // before the second draw, so its value has to survive the partial update that follows.
    GfxShaders::SetPixelConstant(d, 31, 0.0f, 0.0f, 0.0f, 1.0f);
    DrawRect(d, 64, -0.5f, -0.5f, 31.5f, 31.5f);
    GfxShaders::SetPixelConstant(d, 2, 0.0f, 0.25f, 0.125f, 0.0f);
    GfxShaders::SetPixelConstant(d, 3, 0.5f, 0.0f, 0.0f, 0.0f);
    GfxShaders::SetPixelConstant(d, 4, 1.0f, 0.5f, 0.25f, 0.0f);
    DrawRect(d, 64, -0.5f, 31.5f, 31.5f, 63.5f);
    // Right: the vertex shader's colour from the last register, c255.
    d->SetVertexShader(last);
    d->SetPixelShader(gouraud);
    GfxShaders::SetConstant(d, 255, 0.25f, 0.5f, 0.75f, 1.0f);
    DrawRect(d, 64, 31.5f, -0.5f, 63.5f, 63.5f);
    const std::vector<u32> frame = GfxGolden::Finish(d);

    // The three rectangles together cover the whole picture, so any pixel still black in the frame
    // is a mismatch.
    GfxGolden::Picture want(64, 64, 0xFF000000);
    GfxGolden::FillRect(want, -0.5f, -0.5f, 31.5f, 31.5f, 0xFFFFFFFF);
    // (1, 0.5, 0.25) x 0.5 + (0, 0.25, 0.125)
    GfxGolden::FillRect(want, -0.5f, 31.5f, 31.5f, 63.5f, GfxGolden::Argb(1.0f, 0.5f, 0.5f, 0.25f));
    // Argb takes alpha first, while the register holds red, green, blue, alpha: c255 = (0.25, 0.5,
    // 0.75, 1).
    GfxGolden::FillRect(want, 31.5f, -0.5f, 63.5f, 63.5f, GfxGolden::Argb(1.0f, 0.25f, 0.5f, 0.75f));
    EXPECT_TRUE(GfxGolden::Matches("shader_high_constants", frame, want, 1));

    decl->Release();
    gouraud->Release();
    high->Release();
    last->Release();
    plain->Release();
}
