// Memory copies of surfaces on the OpenGL device: targets and depth
// surfaces live on the card and get a copy only when a lock reads one back;
// textures the game fills keep theirs (the draws send it on). The recording
// backend, which draws nothing, keeps every surface in memory.
#include "tests/platform/gfx_gl_golden.h"

#include "platform/gfx/cpu/base_device.h"

using GfxGolden::Rig;

TEST(GfxGlMemory, OnlySurfacesALockCanReadKeepMemoryCopies) {
    Rig rig;
    GOLDEN_OPEN_OR_SKIP(rig);
    IDirect3DDevice9* d = rig.device;
    auto* base = dynamic_cast<Gfx::BaseDevice*>(d);
    ASSERT_NE(base, nullptr);
    // The back buffer and its depth buffer are on the card.
    EXPECT_EQ(base->MemoryCopyBytes(), 0u);

    IDirect3DTexture9* target = nullptr;
    IDirect3DSurface9* depth = nullptr;
    IDirect3DSurface9* colour = nullptr;
    ASSERT_EQ(d->CreateTexture(256, 256, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target, nullptr),
              D3D_OK);
    ASSERT_EQ(d->CreateDepthStencilSurface(256, 256, D3DFMT_D24S8, D3DMULTISAMPLE_NONE, 0, 1, &depth, nullptr), D3D_OK);
    ASSERT_EQ(d->CreateRenderTarget(128, 128, D3DFMT_X8R8G8B8, D3DMULTISAMPLE_NONE, 0, 0, &colour, nullptr), D3D_OK);
    EXPECT_EQ(base->MemoryCopyBytes(), 0u);

    // A texture the game fills keeps its copy.
    IDirect3DTexture9* managed = GfxGolden::MakeTexture(d, 64, 64, 1, D3DFMT_A8R8G8B8,
                                                        [](u32, u32, u32) { return 0xFF204060u; });
    ASSERT_NE(managed, nullptr);
    EXPECT_EQ(base->MemoryCopyBytes(), 64u * 64u * 4u);

    // A lockable target gets its copy at its first lock, with what was drawn.
    IDirect3DSurface9* readable = nullptr;
    ASSERT_EQ(d->CreateRenderTarget(32, 32, D3DFMT_X8R8G8B8, D3DMULTISAMPLE_NONE, 0, 1, &readable, nullptr), D3D_OK);
    EXPECT_EQ(base->MemoryCopyBytes(), 64u * 64u * 4u);
    ASSERT_EQ(d->SetRenderTarget(0, readable), D3D_OK);
    ASSERT_EQ(d->SetDepthStencilSurface(nullptr), D3D_OK);
    ASSERT_EQ(d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF336699, 1.0f, 0), D3D_OK);
    D3DLOCKED_RECT lr{};
    ASSERT_EQ(readable->LockRect(&lr, nullptr, D3DLOCK_READONLY), D3D_OK);
    EXPECT_EQ(*static_cast<const u32*>(lr.pBits) & 0xFFFFFF, 0x336699u);
    ASSERT_EQ(readable->UnlockRect(), D3D_OK);
    EXPECT_EQ(base->MemoryCopyBytes(), 64u * 64u * 4u + 32u * 32u * 4u);

    // Depth surfaces that cannot be locked never get one, drawn into or not.
    IDirect3DSurface9* level = nullptr;
    ASSERT_EQ(target->GetSurfaceLevel(0, &level), D3D_OK);
    ASSERT_EQ(d->SetRenderTarget(0, level), D3D_OK);
    ASSERT_EQ(d->SetDepthStencilSurface(depth), D3D_OK);
    ASSERT_EQ(d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF000000, 1.0f, 0),
              D3D_OK);
    level->Release();
    EXPECT_EQ(base->MemoryCopyBytes(), 64u * 64u * 4u + 32u * 32u * 4u);

    IDirect3DSurface9* back = nullptr;
    ASSERT_EQ(d->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
    ASSERT_EQ(d->SetRenderTarget(0, back), D3D_OK);
    back->Release();
    readable->Release();
    managed->Release();
    colour->Release();
    depth->Release();
    target->Release();
    EXPECT_EQ(base->MemoryCopyBytes(), 0u);
}

TEST(GfxGlMemory, TheRecordingBackendKeepsEverySurfaceInMemory) {
    Rig rig;
    GfxTest::OpenRecording(rig, Gfx::CapsProfile::Full(), GfxTest::WindowedParams(64, 48));
    auto* base = dynamic_cast<Gfx::BaseDevice*>(rig.device);
    ASSERT_NE(base, nullptr);
    // The back buffer (A8R8G8B8) and its D24S8 depth buffer, 4 bytes a pixel each.
    EXPECT_EQ(base->MemoryCopyBytes(), 2u * 64u * 48u * 4u);
    IDirect3DSurface9* depth = nullptr;
    ASSERT_EQ(rig.device->CreateDepthStencilSurface(16, 16, D3DFMT_D16, D3DMULTISAMPLE_NONE, 0, 1, &depth, nullptr),
              D3D_OK);
    EXPECT_EQ(base->MemoryCopyBytes(), 2u * 64u * 48u * 4u + 16u * 16u * 2u);
    depth->Release();
}
