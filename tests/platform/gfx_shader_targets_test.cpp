// Render targets, depth surfaces, occlusion queries and multisampling on the
// OpenGL device: a texture drawn into with its own depth surface and then
// sampled, automatic mip levels made again after rendering, pixels counted
// by an occlusion query, a multisampled back buffer resolved at Present, and
// Reset while a render target lives.
#include "tests/platform/gfx_shader_fixture.h"
#include "tests/support/wait_limits.h"

#include <chrono>

using GfxGolden::Rig;
using GfxShaders::At;
using GfxShaders::DrawRect;
using GfxShaders::Near;

namespace {

// The test shaders and declaration, bound for drawing.
struct Shaders {
    IDirect3DVertexShader9* vs = nullptr;
    IDirect3DPixelShader9* colour = nullptr;
    IDirect3DPixelShader9* textured = nullptr;
    IDirect3DVertexDeclaration9* decl = nullptr;

    explicit Shaders(IDirect3DDevice9* d) {
        vs = GfxShaders::VertexShader(d, "test_constants");
        colour = GfxShaders::PixelShader(d, "test_gouraud");
        textured = GfxShaders::PixelShader(d, "test_tex_constant");
        decl = GfxShaders::Declaration(d);
        d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        d->SetVertexDeclaration(decl);
        d->SetVertexShader(vs);
        d->SetPixelShader(colour);
        GfxShaders::PlainConstants(d);
        GfxShaders::SetPixelConstant(d, 0, 1, 1, 1, 1);
        GfxShaders::SetPixelConstant(d, 1, 0, 0, 0, 0);
    }
    ~Shaders() {
        for (IGfxUnknown* o : std::initializer_list<IGfxUnknown*>{vs, colour, textured, decl}) {
            if (o) o->Release();
        }
    }
    bool ok() const { return vs && colour && textured && decl; }
};

void Colour(IDirect3DDevice9* d, f32 r, f32 g, f32 b) { GfxShaders::SetConstant(d, 3, r, g, b, 1.0f); }

}  // namespace

TEST(GfxShaderTargets, RenderIntoATextureThenSampleIt) {
    Rig rig;
    GOLDEN_OPEN_OR_SKIP(rig);
    IDirect3DDevice9* d = rig.device;
    Shaders shaders(d);
    ASSERT_TRUE(shaders.ok());
    IDirect3DTexture9* target = nullptr;
    IDirect3DSurface9* level = nullptr;
    IDirect3DSurface9* depth = nullptr;
    IDirect3DSurface9* back = nullptr;
    IDirect3DSurface9* autoDepth = nullptr;
    ASSERT_EQ(d->CreateTexture(32, 32, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target, nullptr),
              D3D_OK);
    ASSERT_EQ(target->GetSurfaceLevel(0, &level), D3D_OK);
    ASSERT_EQ(d->CreateDepthStencilSurface(32, 32, D3DFMT_D24S8, D3DMULTISAMPLE_NONE, 0, 1, &depth, nullptr), D3D_OK);
    ASSERT_EQ(d->GetRenderTarget(0, &back), D3D_OK);
    ASSERT_EQ(d->GetDepthStencilSurface(&autoDepth), D3D_OK);

    // Into the texture, with its own depth surface: a near green square in
    // the top-left quarter, then a far blue one over everything, which the
    // depth test keeps out of the green quarter.
    ASSERT_EQ(d->SetRenderTarget(0, level), D3D_OK);
    ASSERT_EQ(d->SetDepthStencilSurface(depth), D3D_OK);
    D3DVIEWPORT9 vp{};
    d->GetViewport(&vp);
    EXPECT_EQ(vp.Width, 32u);
    ASSERT_EQ(d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFFFF0000, 1.0f, 0),
              D3D_OK);
    ASSERT_EQ(d->BeginScene(), D3D_OK);
    d->SetRenderState(D3DRS_ZENABLE, 1);
    d->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    Colour(d, 0, 1, 0);
    DrawRect(d, 32, -0.5f, -0.5f, 15.5f, 15.5f, 0.25f);
    Colour(d, 0, 0, 1);
    DrawRect(d, 32, -0.5f, -0.5f, 31.5f, 31.5f, 0.75f);
    ASSERT_EQ(d->EndScene(), D3D_OK);

    // Back to the screen; the texture covers it, two pixels a texel.
    ASSERT_EQ(d->SetRenderTarget(0, back), D3D_OK);
    ASSERT_EQ(d->SetDepthStencilSurface(autoDepth), D3D_OK);
    ASSERT_EQ(d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), D3D_OK);
    ASSERT_EQ(d->BeginScene(), D3D_OK);
    d->SetRenderState(D3DRS_ZENABLE, 0);
    d->SetPixelShader(shaders.textured);
    d->SetTexture(0, target);
    GfxGolden::PointSampling(d);
    Colour(d, 1, 1, 1);
    DrawRect(d, 64, -0.5f, -0.5f, 63.5f, 63.5f);
    std::vector<u32> frame = GfxGolden::Finish(d);
    GfxShaders::SaveIfAsked("shader_render_target", frame);
    EXPECT_TRUE(Near(At(frame, 10, 10), 0xFF00FF00u));  // top left: the near square
    EXPECT_TRUE(Near(At(frame, 29, 29), 0xFF00FF00u));
    EXPECT_TRUE(Near(At(frame, 50, 10), 0xFF0000FFu));  // top right and bottom left: the far one
    EXPECT_TRUE(Near(At(frame, 10, 50), 0xFF0000FFu));
    EXPECT_TRUE(Near(At(frame, 34, 34), 0xFF0000FFu));

    d->SetTexture(0, nullptr);
    autoDepth->Release();
    back->Release();
    depth->Release();
    level->Release();
    target->Release();
}

TEST(GfxShaderTargets, AutomaticMipsFollowRendering) {
    Rig rig;
    GOLDEN_OPEN_OR_SKIP(rig);
    IDirect3DDevice9* d = rig.device;
    Shaders shaders(d);
    ASSERT_TRUE(shaders.ok());
    IDirect3DTexture9* target = nullptr;
    IDirect3DSurface9* level = nullptr;
    IDirect3DSurface9* back = nullptr;
    ASSERT_EQ(d->CreateTexture(32, 32, 0, D3DUSAGE_RENDERTARGET | D3DUSAGE_AUTOGENMIPMAP, D3DFMT_A8R8G8B8,
                               D3DPOOL_DEFAULT, &target, nullptr),
              D3D_OK);
    ASSERT_EQ(target->GetSurfaceLevel(0, &level), D3D_OK);
    ASSERT_EQ(d->GetRenderTarget(0, &back), D3D_OK);
    d->SetPixelShader(shaders.textured);
    d->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    d->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    d->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_POINT);
    // Each round fills the target with one colour and draws it 4 pixels wide
    // on the screen, which samples its 4 x 4 level: that level must follow.
    const D3DCOLOR colours[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
    for (D3DCOLOR c : colours) {
        SCOPED_TRACE(c);
        ASSERT_EQ(d->SetRenderTarget(0, level), D3D_OK);
        ASSERT_EQ(d->Clear(0, nullptr, D3DCLEAR_TARGET, c, 1.0f, 0), D3D_OK);
        ASSERT_EQ(d->SetRenderTarget(0, back), D3D_OK);
        ASSERT_EQ(d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), D3D_OK);
        ASSERT_EQ(d->BeginScene(), D3D_OK);
        d->SetTexture(0, target);
        DrawRect(d, 64, 7.5f, 7.5f, 11.5f, 11.5f);
        d->SetTexture(0, nullptr);
        std::vector<u32> frame = GfxGolden::Finish(d);
        EXPECT_TRUE(Near(At(frame, 9, 9), c));
    }
    back->Release();
    level->Release();
    target->Release();
}

TEST(GfxShaderTargets, OcclusionQueryCountsTheCoveredPixels) {
    Rig rig;
    GOLDEN_OPEN_OR_SKIP(rig);
    IDirect3DDevice9* d = rig.device;
    Shaders shaders(d);
    ASSERT_TRUE(shaders.ok());
    IDirect3DQuery9* visible = nullptr;
    IDirect3DQuery9* hidden = nullptr;
    ASSERT_EQ(d->CreateQuery(D3DQUERYTYPE_OCCLUSION, &visible), D3D_OK);
    ASSERT_EQ(d->CreateQuery(D3DQUERYTYPE_OCCLUSION, &hidden), D3D_OK);
    ASSERT_EQ(d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), D3D_OK);
    ASSERT_EQ(d->BeginScene(), D3D_OK);
    d->SetRenderState(D3DRS_ZENABLE, 1);
    d->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    // A quad over the left half of the 64 x 64 screen: 32 x 64 pixels.
    ASSERT_EQ(visible->Issue(D3DISSUE_BEGIN), D3D_OK);
    DrawRect(d, 64, -0.5f, -0.5f, 31.5f, 63.5f, 0.25f);
    ASSERT_EQ(visible->Issue(D3DISSUE_END), D3D_OK);
    // The same quad further away: the depth test lets none of it through.
    ASSERT_EQ(hidden->Issue(D3DISSUE_BEGIN), D3D_OK);
    DrawRect(d, 64, -0.5f, -0.5f, 31.5f, 63.5f, 0.75f);
    ASSERT_EQ(hidden->Issue(D3DISSUE_END), D3D_OK);
    ASSERT_EQ(d->EndScene(), D3D_OK);

    // Polled without a flush, as the game does once a frame: "not ready"
    // (S_FALSE, the count untouched) until the card has the answer.
    auto poll = [](IDirect3DQuery9* q) {
        u32 pixels = 0xDEADBEEF;
        HRESULT hr = S_FALSE;
        for (int i = 0; i < 100000 && hr == S_FALSE; ++i) {
            hr = q->GetData(&pixels, 4, 0);
            if (hr == S_FALSE) {
                EXPECT_EQ(pixels, 0xDEADBEEFu);
            }
        }
        // A card that is still busy (a loaded machine) gets its work flushed
        // and the time it takes.
        TestSupport::WaitUntil(
            [&] {
                if (hr == S_FALSE) hr = q->GetData(&pixels, 4, D3DGETDATA_FLUSH);
                return hr != S_FALSE;
            },
            TestSupport::kAppearLimit, std::chrono::milliseconds(0));
        EXPECT_EQ(hr, S_OK);
        return pixels;
    };
    EXPECT_EQ(poll(visible), 32u * 64u);
    EXPECT_EQ(poll(hidden), 0u);
    // The answer stays until the query is issued again.
    u32 again = 0;
    EXPECT_EQ(visible->GetData(&again, 4, 0), S_OK);
    EXPECT_EQ(again, 32u * 64u);
    hidden->Release();
    visible->Release();
}

TEST(GfxShaderTargets, MultisampledBackBufferIsResolvedAtPresent) {
    Rig rig;
    rig.d3d = Gfx::CreateGlDirect3D();
    if (!rig.d3d) GTEST_SKIP() << "no OpenGL 4.5 context";
    D3DPRESENT_PARAMETERS p = GfxTest::WindowedParams(64, 64, D3DFMT_X8R8G8B8);
    p.MultiSampleType = D3DMULTISAMPLE_4_SAMPLES;
    ASSERT_EQ(rig.Open(p), D3D_OK);
    IDirect3DDevice9* d = rig.device;
    Shaders shaders(d);
    ASSERT_TRUE(shaders.ok());
    ASSERT_EQ(d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), D3D_OK);
    ASSERT_EQ(d->BeginScene(), D3D_OK);
    // A white triangle whose long edge runs across pixels at a slant.
    const f32 z = 0.5f;
    const GfxShaders::Vertex tri[3] = {
        {-1.0f, 1.0f, z, 0xFFFFFFFF, 0, 0}, {1.0f, 1.0f, z, 0xFFFFFFFF, 0, 0}, {-1.0f, -0.3f, z, 0xFFFFFFFF, 0, 0}};
    ASSERT_EQ(d->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, tri, sizeof(GfxShaders::Vertex)), D3D_OK);
    std::vector<u32> frame = GfxGolden::Finish(d);
    GfxShaders::SaveIfAsked("shader_multisampled", frame);
    ASSERT_EQ(frame.size(), 64u * 64u);
    u32 partial = 0;
    for (u32 c : frame) {
        EXPECT_EQ(c >> 24, 0xFFu);  // read back as A8R8G8B8, opaque for an X8R8G8B8 back buffer
        const u32 r = (c >> 16) & 0xFF;
        if (r > 0 && r < 255) ++partial;
    }
    // Edge pixels show a blend of their samples; inside and outside are whole.
    EXPECT_GT(partial, 20u);
    EXPECT_EQ(At(frame, 2, 2), 0xFFFFFFFFu);
    EXPECT_EQ(At(frame, 60, 60), 0xFF000000u);
}

TEST(GfxShaderTargets, ResetWaitsForRenderTargetsToBeReleased) {
    Rig rig;
    GOLDEN_OPEN_OR_SKIP(rig);
    IDirect3DDevice9* d = rig.device;
    IDirect3DTexture9* target = nullptr;
    IDirect3DSurface9* depth = nullptr;
    IDirect3DSurface9* level = nullptr;
    ASSERT_EQ(d->CreateTexture(16, 16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target, nullptr),
              D3D_OK);
    ASSERT_EQ(d->CreateDepthStencilSurface(16, 16, D3DFMT_D24S8, D3DMULTISAMPLE_NONE, 0, 1, &depth, nullptr), D3D_OK);
    ASSERT_EQ(target->GetSurfaceLevel(0, &level), D3D_OK);
    ASSERT_EQ(d->SetRenderTarget(0, level), D3D_OK);
    ASSERT_EQ(d->SetDepthStencilSurface(depth), D3D_OK);
    ASSERT_EQ(d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF00FF00, 1.0f, 0), D3D_OK);

    D3DPRESENT_PARAMETERS p = GfxTest::WindowedParams(64, 64);
    EXPECT_EQ(d->Reset(&p), D3DERR_INVALIDCALL);
    EXPECT_EQ(d->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    level->Release();
    EXPECT_EQ(d->Reset(&p), D3DERR_INVALIDCALL);  // the texture and the depth surface still live
    target->Release();
    EXPECT_EQ(d->Reset(&p), D3DERR_INVALIDCALL);
    depth->Release();
    ASSERT_EQ(d->Reset(&p), D3D_OK);
    EXPECT_EQ(d->TestCooperativeLevel(), D3D_OK);

    // Render targets made after the reset work as before.
    Shaders shaders(d);
    ASSERT_TRUE(shaders.ok());
    ASSERT_EQ(d->CreateTexture(16, 16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target, nullptr),
              D3D_OK);
    ASSERT_EQ(target->GetSurfaceLevel(0, &level), D3D_OK);
    IDirect3DSurface9* back = nullptr;
    ASSERT_EQ(d->GetRenderTarget(0, &back), D3D_OK);
    ASSERT_EQ(d->SetRenderTarget(0, level), D3D_OK);
    ASSERT_EQ(d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFFFF00, 1.0f, 0), D3D_OK);
    ASSERT_EQ(d->SetRenderTarget(0, back), D3D_OK);
    ASSERT_EQ(d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), D3D_OK);
    ASSERT_EQ(d->BeginScene(), D3D_OK);
    d->SetPixelShader(shaders.textured);
    d->SetTexture(0, target);
    DrawRect(d, 64, -0.5f, -0.5f, 63.5f, 63.5f);
    d->SetTexture(0, nullptr);
    std::vector<u32> frame = GfxGolden::Finish(d);
    EXPECT_TRUE(Near(At(frame, 30, 30), 0xFFFFFF00u));
    back->Release();
    level->Release();
    target->Release();
}

TEST(GfxShaderTargets, StretchRectCopiesWhatWasDrawnOnTheCard) {
    Rig rig;
    GOLDEN_OPEN_OR_SKIP(rig);
    IDirect3DDevice9* d = rig.device;
    Shaders shaders(d);
    ASSERT_TRUE(shaders.ok());
    IDirect3DTexture9* target = nullptr;
    IDirect3DSurface9* level = nullptr;
    IDirect3DSurface9* back = nullptr;
    IDirect3DSurface9* plain = nullptr;
    ASSERT_EQ(d->CreateTexture(32, 32, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target, nullptr),
              D3D_OK);
    ASSERT_EQ(target->GetSurfaceLevel(0, &level), D3D_OK);
    ASSERT_EQ(d->GetRenderTarget(0, &back), D3D_OK);
    ASSERT_EQ(d->CreateRenderTarget(16, 16, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, 0, &plain, nullptr), D3D_OK);
    // Red with a green top-left quarter, drawn into the texture (with the
    // larger automatic depth surface).
    ASSERT_EQ(d->SetRenderTarget(0, level), D3D_OK);
    ASSERT_EQ(d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFFFF0000, 1.0f, 0), D3D_OK);
    ASSERT_EQ(d->BeginScene(), D3D_OK);
    Colour(d, 0, 1, 0);
    DrawRect(d, 32, -0.5f, -0.5f, 15.5f, 15.5f);
    ASSERT_EQ(d->EndScene(), D3D_OK);
    ASSERT_EQ(d->SetRenderTarget(0, back), D3D_OK);
    ASSERT_EQ(d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), D3D_OK);
    // Whole texture onto the back buffer's top-left 32 x 32; its top-left
    // quarter through a surface of its own onto the bottom right.
    ASSERT_EQ(d->StretchRect(level, nullptr, back, nullptr, D3DTEXF_POINT), D3D_OK);
    ASSERT_EQ(d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0), D3D_OK);
    const RECT whole{0, 0, 32, 32}, quarter{0, 0, 16, 16}, corner{48, 48, 64, 64};
    ASSERT_EQ(d->StretchRect(level, &whole, back, &whole, D3DTEXF_NONE), D3D_OK);
    ASSERT_EQ(d->StretchRect(level, &quarter, plain, nullptr, D3DTEXF_NONE), D3D_OK);
    ASSERT_EQ(d->StretchRect(plain, nullptr, back, &corner, D3DTEXF_NONE), D3D_OK);
    ASSERT_EQ(d->BeginScene(), D3D_OK);
    std::vector<u32> frame = GfxGolden::Finish(d);
    EXPECT_EQ(At(frame, 4, 4), 0xFF00FF00u);
    EXPECT_EQ(At(frame, 24, 4), 0xFFFF0000u);
    EXPECT_EQ(At(frame, 4, 24), 0xFFFF0000u);
    EXPECT_EQ(At(frame, 40, 40), 0xFF000000u);
    EXPECT_EQ(At(frame, 56, 56), 0xFF00FF00u);
    plain->Release();
    back->Release();
    level->Release();
    target->Release();
}

TEST(GfxShaderTargets, BackBufferCopiesAndPresentsKeepEachFrameApart) {
    // The back buffer copied part for part into a texture and back, and
    // presented twice: each present shows its own frame, never the one before.
    Rig rig;
    GOLDEN_OPEN_OR_SKIP(rig);
    IDirect3DDevice9* d = rig.device;
    IDirect3DTexture9* target = nullptr;
    IDirect3DSurface9* level = nullptr;
    IDirect3DSurface9* back = nullptr;
    ASSERT_EQ(d->CreateTexture(32, 32, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target, nullptr),
              D3D_OK);
    ASSERT_EQ(target->GetSurfaceLevel(0, &level), D3D_OK);
    ASSERT_EQ(d->GetRenderTarget(0, &back), D3D_OK);
    ASSERT_EQ(d->SetRenderTarget(0, level), D3D_OK);
    ASSERT_EQ(d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0), D3D_OK);
    ASSERT_EQ(d->SetRenderTarget(0, back), D3D_OK);
    // The first frame: red.
    ASSERT_EQ(d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFFFF0000, 1.0f, 0), D3D_OK);
    ASSERT_EQ(d->BeginScene(), D3D_OK);
    std::vector<u32> first = GfxGolden::Finish(d);
    EXPECT_EQ(At(first, 40, 40), 0xFFFF0000u);
    // The second: blue with a green square at (8, 8)-(24, 24), whose left
    // half goes to the texture's bottom left and from there back to the
    // back buffer's bottom right quarter.
    ASSERT_EQ(d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF0000FF, 1.0f, 0), D3D_OK);
    const D3DRECT square{8, 8, 24, 24};
    ASSERT_EQ(d->Clear(1, &square, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0), D3D_OK);
    const RECT half{8, 8, 16, 24}, bottomLeft{0, 16, 8, 32}, whole{0, 0, 32, 32}, quarter{32, 32, 64, 64};
    ASSERT_EQ(d->StretchRect(back, &half, level, &bottomLeft, D3DTEXF_NONE), D3D_OK);
    ASSERT_EQ(d->StretchRect(level, &whole, back, &quarter, D3DTEXF_NONE), D3D_OK);
    ASSERT_EQ(d->BeginScene(), D3D_OK);
    std::vector<u32> second = GfxGolden::Finish(d);
    struct Probe {
        u32 x, y, argb;
    };
    // The frame's own pixels, the copied half's corners and the untouched texels beside them.
    for (const Probe& p : {Probe{4, 4, 0xFF0000FFu}, Probe{12, 12, 0xFF00FF00u}, Probe{32, 48, 0xFF00FF00u},
                           Probe{39, 63, 0xFF00FF00u}, Probe{40, 48, 0xFF000000u}, Probe{32, 47, 0xFF000000u},
                           Probe{31, 48, 0xFF0000FFu}}) {
        EXPECT_EQ(At(second, p.x, p.y), p.argb) << p.x << ", " << p.y;
    }
    back->Release();
    level->Release();
    target->Release();
}

TEST(GfxShaderTargets, FrontBufferReadsBackInTheScreenshotLayout) {
    Rig rig;
    GOLDEN_OPEN_OR_SKIP(rig, 64, D3DFMT_X8R8G8B8);
    IDirect3DDevice9* d = rig.device;
    // Top half one colour, bottom half another.
    ASSERT_EQ(d->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00102030, 1.0f, 0), D3D_OK);
    const D3DRECT bottom{0, 32, 64, 64};
    ASSERT_EQ(d->Clear(1, &bottom, D3DCLEAR_TARGET, 0x00405060, 1.0f, 0), D3D_OK);
    ASSERT_EQ(d->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    // The screenshot reads into an A8R8G8B8 scratch surface: bytes blue,
    // green, red of each 32-bit pixel, row 0 at the top.
    IDirect3DSurface9* shot = nullptr;
    ASSERT_EQ(d->CreateOffscreenPlainSurface(64, 64, D3DFMT_A8R8G8B8, D3DPOOL_SCRATCH, &shot, nullptr), D3D_OK);
    ASSERT_EQ(d->GetFrontBufferData(0, shot), D3D_OK);
    D3DLOCKED_RECT lr{};
    ASSERT_EQ(shot->LockRect(&lr, nullptr, D3DLOCK_READONLY), D3D_OK);
    const u8* top = static_cast<const u8*>(lr.pBits);
    const u8* low = top + static_cast<size_t>(63) * static_cast<u32>(lr.Pitch);
    EXPECT_EQ(top[0], 0x30);
    EXPECT_EQ(top[1], 0x20);
    EXPECT_EQ(top[2], 0x10);
    EXPECT_EQ(top[3], 0xFF);
    EXPECT_EQ(low[0], 0x60);
    EXPECT_EQ(low[1], 0x50);
    EXPECT_EQ(low[2], 0x40);
    shot->UnlockRect();
    shot->Release();
}

TEST(GfxShaderTargets, LockableRenderTargetReadsWhatWasDrawn) {
    Rig rig;
    GOLDEN_OPEN_OR_SKIP(rig);
    IDirect3DDevice9* d = rig.device;
    IDirect3DSurface9* surface = nullptr;
    IDirect3DSurface9* back = nullptr;
    ASSERT_EQ(d->CreateRenderTarget(16, 8, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, 1, &surface, nullptr), D3D_OK);
    ASSERT_EQ(d->GetRenderTarget(0, &back), D3D_OK);
    ASSERT_EQ(d->SetRenderTarget(0, surface), D3D_OK);
    ASSERT_EQ(d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0x80123456, 1.0f, 0), D3D_OK);
    const D3DRECT corner{0, 0, 4, 2};
    ASSERT_EQ(d->Clear(1, &corner, D3DCLEAR_TARGET, 0xFFABCDEF, 1.0f, 0), D3D_OK);
    ASSERT_EQ(d->SetRenderTarget(0, back), D3D_OK);
    D3DLOCKED_RECT lr{};
    ASSERT_EQ(surface->LockRect(&lr, nullptr, D3DLOCK_READONLY), D3D_OK);
    auto pixel = [&](u32 x, u32 y) {
        const u8* p = static_cast<const u8*>(lr.pBits) + static_cast<size_t>(y) * static_cast<u32>(lr.Pitch) + x * 4;
        return static_cast<u32>(p[0]) | (static_cast<u32>(p[1]) << 8) | (static_cast<u32>(p[2]) << 16) |
               (static_cast<u32>(p[3]) << 24);
    };
    EXPECT_EQ(pixel(1, 1), 0xFFABCDEFu);
    EXPECT_EQ(pixel(10, 6), 0x80123456u);
    surface->UnlockRect();
    back->Release();
    surface->Release();
}
