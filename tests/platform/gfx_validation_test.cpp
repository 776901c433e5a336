// What the device refuses as Direct3D does: draws outside a scene or past a
// buffer's end, bad clears, and Reset while default-pool objects live; and
// what Reset gives back.
#include "tests/platform/gfx_fixture.h"

#include <cstring>

using GfxTest::Rig;

namespace {

// Uses EXPECT because gtest's ASSERT macros need a function returning void. A failed creation
// therefore marks the test failed and carries on, and vb starts as null so the result is not
// garbage. The caller owns the reference and must release it.
IDirect3DVertexBuffer9* MakeVertices(IDirect3DDevice9* device, u32 count, u32 stride) {
    IDirect3DVertexBuffer9* vb = nullptr;
    EXPECT_EQ(device->CreateVertexBuffer(count * stride, 0, D3DFVF_XYZ, D3DPOOL_MANAGED, &vb, nullptr), D3D_OK);
    return vb;
}

}  // namespace

// One buffer of six 12-byte vertices serves the whole test, and the limits below are counted
// against it. The order matters: the scene opens after the first refused draw, and the user-memory
// draw comes late because it removes the bindings the earlier draws rely on.
TEST(GfxValidation, DrawsNeedASceneAndStayInsideTheirBuffers) {
    Rig rig;
    GfxTest::OpenRecording(rig);
    IDirect3DDevice9* d = rig.device;
    IDirect3DVertexBuffer9* vb = MakeVertices(d, 6, 12);
    ASSERT_EQ(d->SetStreamSource(0, vb, 0, 12), D3D_OK);
    ASSERT_EQ(d->SetFVF(D3DFVF_XYZ), D3D_OK);
    // Stream and vertex format are already set and two triangles fit the buffer, so the missing
    // scene is the one reason left to refuse.
    EXPECT_EQ(d->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), D3DERR_INVALIDCALL);  // outside a scene
    ASSERT_EQ(d->BeginScene(), D3D_OK);
    // Scenes do not nest. The refused call leaves the first scene open, and the draws below depend
    // on that.
    EXPECT_EQ(d->BeginScene(), D3DERR_INVALIDCALL);
    struct Case {
        D3DPRIMITIVETYPE type;
        u32 start, count;
        HRESULT expect;
    };
    // A triangle list needs 3n vertices, a strip n + 2 and a line list 2n, counted from start.
    // With six vertices, the strip of 4 uses 4 + 2 = 6 and fits, while 5 needs 7. The line at 4
    // uses vertices 4 and 5, the last two. A count of zero is refused, as is a type outside the
    // enumeration.
    const Case cases[] = {
        {D3DPT_TRIANGLELIST, 0, 2, D3D_OK},
        {D3DPT_TRIANGLELIST, 1, 2, D3DERR_INVALIDCALL},  // one vertex past the end
        {D3DPT_TRIANGLESTRIP, 0, 4, D3D_OK},
        {D3DPT_TRIANGLESTRIP, 0, 5, D3DERR_INVALIDCALL},
        {D3DPT_LINELIST, 4, 1, D3D_OK},
        {D3DPT_TRIANGLELIST, 0, 0, D3DERR_INVALIDCALL},
        {99, 0, 1, D3DERR_INVALIDCALL},
    };
    for (const Case& c : cases) {
        // The row's values are streamed into the message because the loop would otherwise not tell
        // which case failed.
        EXPECT_EQ(d->DrawPrimitive(c.type, c.start, c.count), c.expect) << c.type << " " << c.start << " " << c.count;
    }

    IDirect3DIndexBuffer9* ib = nullptr;
    // Room for six 16-bit indices, enough for two triangles. Their contents are never written, so
    // the results expected below rest on the ranges passed to each call.
    ASSERT_EQ(d->CreateIndexBuffer(6 * 2, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib, nullptr), D3D_OK);
    EXPECT_EQ(d->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 6, 0, 2), D3DERR_INVALIDCALL);  // no indices
    ASSERT_EQ(d->SetIndices(ib), D3D_OK);
    EXPECT_EQ(d->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 6, 0, 2), D3D_OK);
    // Two triangles read 6 indices, and starting at 1 they would end at 1 + 6 = 7, one past the
    // six there are.
    EXPECT_EQ(d->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 6, 1, 2), D3DERR_INVALIDCALL);  // indices past end
    // The base is added to the vertex range: 2 + 0 + 6 = 8, past the six vertices, though the
    // indices themselves fit.
    EXPECT_EQ(d->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 2, 0, 6, 0, 2), D3DERR_INVALIDCALL);  // vertices past end
    // A negative base can be legal, but here -1 + 0 puts the lowest vertex before the start of the
    // buffer.
    EXPECT_EQ(d->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, -1, 0, 6, 0, 2), D3DERR_INVALIDCALL);

    // Drawing from user memory unbinds stream 0 and the indices.
    const f32 tri[9] = {};
    // One triangle of 12-byte vertices takes 36 bytes, exactly the nine floats in tri.
    EXPECT_EQ(d->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, tri, 12), D3D_OK);
    // Starts as the old buffer, so the null check below passes only if the getter really wrote
    // null. With nothing bound there is also no reference to release.
    IDirect3DVertexBuffer9* bound = vb;
    u32 offset = 1, stride = 1;
    ASSERT_EQ(d->GetStreamSource(0, &bound, &offset, &stride), D3D_OK);
    EXPECT_EQ(bound, nullptr);
    // Three vertices would fit in the old buffer and the scene is still open, so this refusal
    // comes from the lost binding.
    EXPECT_EQ(d->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3DERR_INVALIDCALL);
    ASSERT_EQ(d->EndScene(), D3D_OK);
    EXPECT_EQ(d->EndScene(), D3DERR_INVALIDCALL);
    ib->Release();
    vb->Release();
}

// Goes through three states of the depth buffer: absent, present without stencil, and present but
// given a depth out of range.
TEST(GfxValidation, ClearsNeedWhatTheyClear) {
    Rig rig;
    // The device is opened without a depth buffer of its own, which the first clear relies on.
    GfxTest::OpenRecording(rig, Gfx::CapsProfile::Full(), GfxTest::WindowedParams(64, 48, D3DFMT_A8R8G8B8, false));
    IDirect3DDevice9* d = rig.device;
    EXPECT_EQ(d->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0), D3DERR_INVALIDCALL);  // no depth buffer
    IDirect3DSurface9* depth = nullptr;
    // D24X8 has 24 depth bits and 8 unused ones, so the same surface accepts a depth clear and
    // refuses a stencil clear. It matches the 64 by 48 back buffer.
    ASSERT_EQ(d->CreateDepthStencilSurface(64, 48, D3DFMT_D24X8, D3DMULTISAMPLE_NONE, 0, 0, &depth, nullptr), D3D_OK);
    ASSERT_EQ(d->SetDepthStencilSurface(depth), D3D_OK);
    EXPECT_EQ(d->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0), D3D_OK);
    EXPECT_EQ(d->Clear(0, nullptr, D3DCLEAR_STENCIL, 0, 1.0f, 0), D3DERR_INVALIDCALL);  // no stencil bits
    // Depth must lie in 0 to 1. The surface is still bound and was just cleared with 1.0, so the
    // value alone is at fault.
    EXPECT_EQ(d->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.5f, 0), D3DERR_INVALIDCALL);
    // Unbound first, so the device no longer uses the surface when the test gives up its own
    // reference.
    ASSERT_EQ(d->SetDepthStencilSurface(nullptr), D3D_OK);
    depth->Release();
}

TEST(GfxValidation, ClearIsLimitedToTheViewportAndReadsBackFromTheFront) {
    Rig rig;
    GfxTest::OpenRecording(rig, Gfx::CapsProfile::Full(), GfxTest::WindowedParams(8, 4));
    IDirect3DDevice9* d = rig.device;
    // Must come before SetViewport: clears stop at the viewport, and this one has to paint every
    // pixel black for the comparison below.
    ASSERT_EQ(d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), D3D_OK);
    // Position 2,1 and size 4 by 2 cover x 2..6 and y 1..3, ends excluded. The rectangle reaches
    // past it on the left, top and bottom but stops short on the right, so both limits show in the
    // result.
    D3DVIEWPORT9 vp{2, 1, 4, 2, 0.0f, 1.0f};
    ASSERT_EQ(d->SetViewport(&vp), D3D_OK);
    D3DRECT wide{0, 0, 5, 4};  // clipped to x 2..5, y 1..3
    ASSERT_EQ(d->Clear(1, &wide, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0), D3D_OK);
    // The clears went to the back buffer, and ReadFront sees them only after they are presented.
    ASSERT_EQ(d->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    std::vector<u32> px = GfxTest::ReadFront(d, 8, 4);
    // Stops the test on a short read, since the loop indexes all 32 pixels.
    ASSERT_EQ(px.size(), 32u);
    for (u32 y = 0; y < 4; ++y) {
        for (u32 x = 0; x < 8; ++x) {
            bool inside = x >= 2 && x < 5 && y >= 1 && y < 3;
            // Pixels are stored row by row. At 2,1 the index is 1 * 8 + 2 = 10 and the pixel is
            // green; at 5,1 it is 13 and still black, because the rectangle ends at 5.
            EXPECT_EQ(px[y * 8 + x], inside ? 0xFF00FF00u : 0xFF000000u) << x << "," << y;
        }
    }
    // Zero width is refused even though the position and height fit the 8 by 4 target.
    D3DVIEWPORT9 empty{6, 0, 0, 4, 0.0f, 1.0f};
    EXPECT_EQ(d->SetViewport(&empty), D3DERR_INVALIDCALL);
    // A front-buffer copy needs a CPU-side A8R8G8B8 surface of at least the screen's size.
    IDirect3DSurface9* small = nullptr;
    // Format and pool are the required ones, which leaves the size as the reason for the refusal.
    ASSERT_EQ(d->CreateOffscreenPlainSurface(4, 4, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &small, nullptr), D3D_OK);
    EXPECT_EQ(d->GetFrontBufferData(0, small), D3DERR_INVALIDCALL);
    small->Release();
}

// Takes away the blocking objects one at a time and expects Reset to fail until the last is gone.
// A managed texture lives through the whole test to show that its pool neither blocks Reset nor
// loses its contents.
TEST(GfxValidation, ResetRefusedWhileDefaultPoolObjectsLive) {
    Rig rig;
    GfxTest::OpenRecording(rig);
    IDirect3DDevice9* d = rig.device;
    D3DPRESENT_PARAMETERS p = GfxTest::WindowedParams(128, 96);

    IDirect3DTexture9* managed = nullptr;
    ASSERT_EQ(d->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &managed, nullptr), D3D_OK);
    D3DLOCKED_RECT lr{};
    ASSERT_EQ(managed->LockRect(0, &lr, nullptr, 0), D3D_OK);
    // A marker to look for after Reset. Byte 5 falls in the second pixel of the top row, at four
    // bytes a pixel.
    static_cast<u8*>(lr.pBits)[5] = 0x77;
    managed->UnlockRect(0);

    struct Holder {
        const char* what;
        IGfxUnknown* object;
    };
    IDirect3DTexture9* target = nullptr;
    IDirect3DVertexBuffer9* dynamicVb = nullptr;
    IDirect3DQuery9* query = nullptr;
    IDirect3DSurface9* backBuffer = nullptr;
    ASSERT_EQ(d->CreateTexture(64, 64, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target, nullptr),
              D3D_OK);
    ASSERT_EQ(d->CreateVertexBuffer(64, D3DUSAGE_DYNAMIC, 0, D3DPOOL_DEFAULT, &dynamicVb, nullptr), D3D_OK);
    ASSERT_EQ(d->CreateQuery(D3DQUERYTYPE_OCCLUSION, &query), D3D_OK);
    ASSERT_EQ(d->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), D3D_OK);
    Holder holders[] = {{"render target", target}, {"dynamic buffer", dynamicVb}, {"query", query},
                        {"back buffer", backBuffer}};
    // Pass i runs with objects i and later still alive, so the last pass is blocked by the back
    // buffer reference alone. The release must come after the checks; done first, it would leave
    // nothing to block the final pass.
    for (size_t i = 0; i < std::size(holders); ++i) {
        SCOPED_TRACE(holders[i].what);
        EXPECT_EQ(d->Reset(&p), D3DERR_INVALIDCALL);
        // A refused Reset is not without effect: the device now reports that it must be reset, and
        // does so until a Reset succeeds.
        EXPECT_EQ(d->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
        holders[i].object->Release();
    }
    ASSERT_EQ(d->Reset(&p), D3D_OK);
    EXPECT_EQ(d->TestCooperativeLevel(), D3D_OK);

    // The new back buffer has the new size; managed contents survive.
    ASSERT_EQ(d->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), D3D_OK);
    D3DSURFACE_DESC desc{};
    backBuffer->GetDesc(&desc);
    EXPECT_EQ(desc.Width, 128u);
    EXPECT_EQ(desc.Height, 96u);
    backBuffer->Release();
    // Locked afresh, because the pointer from the first lock was good only until its unlock.
    ASSERT_EQ(managed->LockRect(0, &lr, nullptr, D3DLOCK_READONLY), D3D_OK);
    EXPECT_EQ(static_cast<u8*>(lr.pBits)[5], 0x77);
    managed->UnlockRect(0);
    managed->Release();
}

// Moves each kind of state off its default, resets, and reads it back. Depth testing is read too,
// though it was never changed.
TEST(GfxValidation, ResetReturnsAllStateToDefaults) {
    Rig rig;
    GfxTest::OpenRecording(rig);
    IDirect3DDevice9* d = rig.device;
    IDirect3DTexture9* tex = nullptr;
    ASSERT_EQ(d->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex, nullptr), D3D_OK);
    ASSERT_EQ(d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE), D3D_OK);
    ASSERT_EQ(d->SetRenderState(D3DRS_FOGENABLE, 1), D3D_OK);
    ASSERT_EQ(d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_ADD), D3D_OK);
    ASSERT_EQ(d->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR), D3D_OK);
    ASSERT_EQ(d->SetTexture(0, tex), D3D_OK);
    D3DVIEWPORT9 vp{1, 1, 8, 8, 0.0f, 1.0f};
    ASSERT_EQ(d->SetViewport(&vp), D3D_OK);
    D3DPRESENT_PARAMETERS p = GfxTest::WindowedParams();
    ASSERT_EQ(d->Reset(&p), D3D_OK);
    u32 v = 0;
    d->GetRenderState(D3DRS_CULLMODE, &v);
    EXPECT_EQ(v, D3DCULL_CCW);
    d->GetRenderState(D3DRS_FOGENABLE, &v);
    EXPECT_EQ(v, 0u);
    d->GetRenderState(D3DRS_ZENABLE, &v);
    // Direct3D starts with depth testing on when the device has an automatic depth buffer, as
    // these parameters ask for.
    EXPECT_EQ(v, D3DZB_TRUE);
    d->GetTextureStageState(1, D3DTSS_COLOROP, &v);
    // Stage 1 is off by default. Stage 0 would differ, since its default colour operation is
    // modulate.
    EXPECT_EQ(v, D3DTOP_DISABLE);
    d->GetSamplerState(0, D3DSAMP_MINFILTER, &v);
    EXPECT_EQ(v, D3DTEXF_POINT);
    // Preset to the texture, so a getter that writes nothing cannot pass for an empty slot.
    IDirect3DBaseTexture9* bound = tex;
    d->GetTexture(0, &bound);
    EXPECT_EQ(bound, nullptr);
    d->GetViewport(&vp);
    EXPECT_EQ(vp.X, 0u);
    EXPECT_EQ(vp.Width, 64u);
    // Release returns the references that remain. Zero means the one taken by SetTexture was
    // dropped during Reset.
    EXPECT_EQ(tex->Release(), 0u);  // the device let go of it
}

TEST(GfxValidation, BadArgumentsAreRefused) {
    Rig rig;
    GfxTest::OpenRecording(rig);
    IDirect3DDevice9* d = rig.device;
    // The count itself is the first index past the end; stage 8 and sampler 16 below are likewise
    // one past the last.
    EXPECT_EQ(d->SetRenderState(kRenderStateCount, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(d->SetTextureStageState(8, D3DTSS_COLOROP, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(d->SetSamplerState(16, D3DSAMP_MINFILTER, 0), D3DERR_INVALIDCALL);
    f32 c[8] = {};
    // Registers 255 and 256 are asked for, but the last is 255. The array does hold two registers
    // of four floats, so it is not the cause. The pixel shader call below ends exactly at its last
    // register, 31.
    EXPECT_EQ(d->SetVertexShaderConstantF(255, c, 2), D3DERR_INVALIDCALL);
    EXPECT_EQ(d->SetPixelShaderConstantF(31, c, 1), D3D_OK);
    EXPECT_EQ(d->SetCurrentTexturePalette(5), D3DERR_INVALIDCALL);  // never set
    PALETTEENTRY pal[256] = {};
    EXPECT_EQ(d->SetPaletteEntries(5, pal), D3D_OK);
    EXPECT_EQ(d->SetCurrentTexturePalette(5), D3D_OK);
    // Full of valid elements but with no end mark, and one longer than the limit, so the refusal
    // must come from the missing end.
    D3DVERTEXELEMENT9 noEnd[kMaxVertexElements + 1];
    for (auto& e : noEnd) e = {0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0};
    IDirect3DVertexDeclaration9* decl = nullptr;
    EXPECT_EQ(d->CreateVertexDeclaration(noEnd, &decl), D3DERR_INVALIDCALL);
    const D3DVERTEXELEMENT9 good[] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
                                      {0, 12, D3DDECLTYPE_D3DCOLOR, 0, D3DDECLUSAGE_COLOR, 0}, D3DDECL_END()};
    ASSERT_EQ(d->CreateVertexDeclaration(good, &decl), D3D_OK);
    u32 count = 0;
    // A null array asks for the count alone. It includes the end mark: two elements and the end
    // make 3.
    ASSERT_EQ(decl->GetDeclaration(nullptr, &count), D3D_OK);
    EXPECT_EQ(count, 3u);
    decl->Release();
    const u32 code[2] = {0xFFFF0200u, 0x0000FFFFu};
    IDirect3DPixelShader9* ps = nullptr;
    // Shader code is program text: any length but none.
    EXPECT_EQ(d->CreatePixelShader(code, 0, &ps), D3DERR_INVALIDCALL);
    EXPECT_EQ(d->CreatePixelShader(nullptr, 8, &ps), D3DERR_INVALIDCALL);
    // The length is in bytes and need not be a multiple of four: 7 is taken as well as 8.
    ASSERT_EQ(d->CreatePixelShader(code, 7, &ps), D3D_OK);
    ps->Release();
    ASSERT_EQ(d->CreatePixelShader(code, 8, &ps), D3D_OK);
    ps->Release();
    // Pixel shaders are refused on a card without them.
    Rig weak;
    GfxTest::OpenRecording(weak, Gfx::CapsProfile::Named("nops"));
    // The same code and length were accepted above, so the difference lies in the card's profile.
    EXPECT_EQ(weak.device->CreatePixelShader(code, 8, &ps), D3DERR_INVALIDCALL);
    // Pure devices need hardware vertex processing.
    D3DPRESENT_PARAMETERS p = GfxTest::WindowedParams();
    IDirect3DDevice9* dev = nullptr;
    EXPECT_EQ(rig.d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr,
                                    D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_PUREDEVICE, &p, &dev),
              D3DERR_INVALIDCALL);
    // With no flags, no kind of vertex processing is chosen, and Direct3D requires one.
    EXPECT_EQ(rig.d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0, &p, &dev), D3DERR_INVALIDCALL);
}
