// On the recording backend: Direct3D's "not ready" answers of occlusion
// queries (no flush asked), and Reset while a render target lives.
#include "tests/platform/gfx_fixture.h"

using GfxTest::Rig;

TEST(GfxShaderRecording, QueryIsNotReadyUntilItsAnswerIsThere) {
    Rig rig;
    GfxTest::OpenRecording(rig);
    IDirect3DDevice9* d = rig.device;
    rig.recorder->SetQueryNotReady(2);
    rig.recorder->SetQueryResult(2048);
    IDirect3DQuery9* q = nullptr;
    ASSERT_EQ(d->CreateQuery(D3DQUERYTYPE_OCCLUSION, &q), D3D_OK);
    ASSERT_EQ(q->Issue(D3DISSUE_BEGIN), D3D_OK);
    // Between Begin and End there is no answer to wait for.
    u32 pixels = 7;
    EXPECT_EQ(q->GetData(&pixels, 4, 0), D3DERR_INVALIDCALL);
    ASSERT_EQ(q->Issue(D3DISSUE_END), D3D_OK);
    // Not ready: S_FALSE and the count untouched; a flush asks for the work
    // to be sent, it does not make the answer come sooner.
    EXPECT_EQ(q->GetData(&pixels, 4, 0), S_FALSE);
    EXPECT_EQ(pixels, 7u);
    EXPECT_EQ(q->GetData(&pixels, 4, D3DGETDATA_FLUSH), S_FALSE);
    EXPECT_EQ(pixels, 7u);
    EXPECT_EQ(q->GetData(&pixels, 4, 0), S_OK);
    EXPECT_EQ(pixels, 2048u);
    // The answer stays readable until the query is issued again.
    pixels = 0;
    EXPECT_EQ(q->GetData(&pixels, 4, 0), S_OK);
    EXPECT_EQ(pixels, 2048u);
    // A new Begin/End waits afresh for its own answer.
    rig.recorder->SetQueryResult(512);
    rig.recorder->SetQueryNotReady(1);
    ASSERT_EQ(q->Issue(D3DISSUE_BEGIN), D3D_OK);
    ASSERT_EQ(q->Issue(D3DISSUE_END), D3D_OK);
    EXPECT_EQ(q->GetData(&pixels, 4, 0), S_FALSE);
    EXPECT_EQ(pixels, 2048u);
    EXPECT_EQ(q->GetData(nullptr, 0, 0), S_OK);  // polling without a buffer
    EXPECT_EQ(q->GetData(&pixels, 2, 0), D3DERR_INVALIDCALL);  // too small for the count
    EXPECT_EQ(q->GetData(&pixels, 4, 0), S_OK);
    EXPECT_EQ(pixels, 512u);
    // A lost device answers no query.
    ASSERT_EQ(q->Issue(D3DISSUE_BEGIN), D3D_OK);
    ASSERT_EQ(q->Issue(D3DISSUE_END), D3D_OK);
    rig.recorder->ScriptPresentLost(1);
    EXPECT_EQ(d->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    EXPECT_EQ(q->GetData(&pixels, 4, 0), D3DERR_DEVICELOST);
    q->Release();
}

TEST(GfxShaderRecording, ResetRefusedWhileARenderTargetLivesAcceptedOnceReleased) {
    Rig rig;
    GfxTest::OpenRecording(rig);
    IDirect3DDevice9* d = rig.device;
    IDirect3DTexture9* target = nullptr;
    IDirect3DSurface9* level = nullptr;
    IDirect3DSurface9* depth = nullptr;
    ASSERT_EQ(d->CreateTexture(32, 32, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target, nullptr),
              D3D_OK);
    ASSERT_EQ(target->GetSurfaceLevel(0, &level), D3D_OK);
    ASSERT_EQ(d->CreateDepthStencilSurface(32, 32, D3DFMT_D24S8, D3DMULTISAMPLE_NONE, 0, 1, &depth, nullptr), D3D_OK);
    ASSERT_EQ(d->SetRenderTarget(0, level), D3D_OK);
    ASSERT_EQ(d->SetDepthStencilSurface(depth), D3D_OK);
    D3DPRESENT_PARAMETERS p = GfxTest::WindowedParams(64, 48);
    EXPECT_EQ(d->Reset(&p), D3DERR_INVALIDCALL);
    EXPECT_EQ(d->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    // The failed reset let go of the bindings; the application's own
    // references still hold the objects.
    level->Release();
    target->Release();
    EXPECT_EQ(d->Reset(&p), D3DERR_INVALIDCALL);
    depth->Release();
    ASSERT_EQ(d->Reset(&p), D3D_OK);
    EXPECT_EQ(d->TestCooperativeLevel(), D3D_OK);
    IDirect3DSurface9* back = nullptr;
    ASSERT_EQ(d->GetRenderTarget(0, &back), D3D_OK);
    D3DSURFACE_DESC desc{};
    back->GetDesc(&desc);
    EXPECT_EQ(desc.Width, 64u);
    back->Release();
}
