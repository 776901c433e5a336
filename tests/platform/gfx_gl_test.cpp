// The OpenGL device through Mesa, headless on SDL's off-screen driver: clears
// read back from the front buffer, multisampled back buffers, the lost-device
// rules and Reset.
#include "tests/platform/gfx_fixture.h"

#include "platform/gfx/gl/gl_backend.h"
#include "platform/system_memory.h"
#include "tests/support/wait_limits.h"

#include <chrono>
#include <cstdlib>
#include <cstring>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

using GfxTest::Rig;

namespace {

bool OpenGl(Rig& rig, D3DPRESENT_PARAMETERS params) {
    rig.d3d = Gfx::CreateGlDirect3D();
    if (!rig.d3d) return false;
    EXPECT_EQ(rig.Open(params), D3D_OK);
    return rig.device != nullptr;
}

#define OPEN_GL_OR_SKIP(rig, params)                                        \
    do {                                                                    \
        if (!OpenGl(rig, params)) GTEST_SKIP() << "no OpenGL 4.5 context"; \
    } while (0)

}  // namespace

TEST(GfxGl, ClearColourReadsBackFromTheFrontBuffer) {
    Rig rig;
    OPEN_GL_OR_SKIP(rig, GfxTest::WindowedParams(64, 48));
    IDirect3DDevice9* d = rig.device;
    ASSERT_EQ(d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF336699, 1.0f, 0),
              D3D_OK);
    // Before Present the front buffer still shows the old (black) frame.
    std::vector<u32> before = GfxTest::ReadFront(d, 64, 48);
    ASSERT_EQ(before.size(), 64u * 48u);
    EXPECT_EQ(before[0], 0xFF000000u);
    ASSERT_EQ(d->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    std::vector<u32> after = GfxTest::ReadFront(d, 64, 48);
    ASSERT_EQ(after.size(), 64u * 48u);
    EXPECT_EQ(after[0], 0xFF336699u);
    EXPECT_EQ(after[64 * 48 - 1], 0xFF336699u);
}

TEST(GfxGl, ClearRectanglesCountRowsFromTheTop) {
    Rig rig;
    OPEN_GL_OR_SKIP(rig, GfxTest::WindowedParams(32, 16));
    IDirect3DDevice9* d = rig.device;
    ASSERT_EQ(d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0), D3D_OK);
    D3DRECT topLeft{0, 0, 8, 4};
    ASSERT_EQ(d->Clear(1, &topLeft, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0), D3D_OK);
    D3DVIEWPORT9 vp{16, 8, 16, 8, 0.0f, 1.0f};
    ASSERT_EQ(d->SetViewport(&vp), D3D_OK);
    ASSERT_EQ(d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0), D3D_OK);  // the viewport only
    ASSERT_EQ(d->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    std::vector<u32> px = GfxTest::ReadFront(d, 32, 16);
    ASSERT_EQ(px.size(), 32u * 16u);
    EXPECT_EQ(px[0], 0xFFFF0000u);             // top-left corner
    EXPECT_EQ(px[3 * 32 + 7], 0xFFFF0000u);
    EXPECT_EQ(px[4 * 32 + 0], 0xFF000000u);    // below the rectangle
    EXPECT_EQ(px[15 * 32 + 0], 0xFF000000u);   // bottom-left
    EXPECT_EQ(px[8 * 32 + 16], 0xFF0000FFu);   // the viewport's corner
    EXPECT_EQ(px[15 * 32 + 31], 0xFF0000FFu);
    EXPECT_EQ(px[7 * 32 + 31], 0xFF000000u);
}

TEST(GfxGl, BackBufferFormatsAndMultisampling) {
    struct Case {
        D3DFORMAT format;
        D3DMULTISAMPLE_TYPE samples;
        D3DCOLOR clear, expect;
    };
    const Case cases[] = {
        {D3DFMT_X8R8G8B8, D3DMULTISAMPLE_NONE, 0x00204060, 0xFF204060},  // no alpha: opaque
        {D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0x80204060, 0x80204060},
        {D3DFMT_A8R8G8B8, static_cast<D3DMULTISAMPLE_TYPE>(4), 0xFF10F020, 0xFF10F020},
        {D3DFMT_R5G6B5, D3DMULTISAMPLE_NONE, 0xFFFF0000, 0xFFFF0000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format * 100 + c.samples);
        Rig rig;
        D3DPRESENT_PARAMETERS p = GfxTest::WindowedParams(16, 16, c.format);
        p.MultiSampleType = c.samples;
        OPEN_GL_OR_SKIP(rig, p);
        ASSERT_EQ(rig.device->Clear(0, nullptr, D3DCLEAR_TARGET, c.clear, 1.0f, 0), D3D_OK);
        ASSERT_EQ(rig.device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        std::vector<u32> px = GfxTest::ReadFront(rig.device, 16, 16);
        ASSERT_EQ(px.size(), 256u);
        EXPECT_EQ(px[5 * 16 + 5], c.expect);
    }
}

TEST(GfxGl, LostWhileInactiveThenNotResetThenReset) {
    Rig rig;
    OPEN_GL_OR_SKIP(rig, GfxTest::FullScreenParams());
    IDirect3DDevice9* d = rig.device;
    EXPECT_EQ(d->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    Gfx::SetDeviceInactive(d, true);
    EXPECT_EQ(d->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    EXPECT_EQ(d->TestCooperativeLevel(), D3DERR_DEVICELOST);
    D3DPRESENT_PARAMETERS p = GfxTest::FullScreenParams();
    EXPECT_EQ(d->Reset(&p), D3DERR_DEVICELOST);
    Gfx::SetDeviceInactive(d, false);
    EXPECT_EQ(d->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    EXPECT_EQ(d->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    ASSERT_EQ(d->Reset(&p), D3D_OK);
    EXPECT_EQ(d->TestCooperativeLevel(), D3D_OK);
    ASSERT_EQ(d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0), D3D_OK);
    ASSERT_EQ(d->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    std::vector<u32> px = GfxTest::ReadFront(d, 640, 480);
    ASSERT_FALSE(px.empty());
    EXPECT_EQ(px[240 * 640 + 320], 0xFF00FF00u);
}

TEST(GfxGl, WindowedDeviceLostByHookAndResetRules) {
    Rig rig;
    OPEN_GL_OR_SKIP(rig, GfxTest::WindowedParams(32, 32));
    IDirect3DDevice9* d = rig.device;
    // A windowed device ignores the background; the test hook still loses it.
    Gfx::SetDeviceInactive(d, true);
    EXPECT_EQ(d->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    Gfx::SetDeviceInactive(d, false);
    Gfx::LoseDevice(d);
    EXPECT_EQ(d->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    EXPECT_EQ(d->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);

    IDirect3DTexture9* managed = nullptr;
    IDirect3DSurface9* target = nullptr;
    ASSERT_EQ(d->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &managed, nullptr), D3D_OK);
    ASSERT_EQ(d->CreateRenderTarget(16, 16, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, 0, &target, nullptr), D3D_OK);
    D3DPRESENT_PARAMETERS p = GfxTest::WindowedParams(48, 24);
    EXPECT_EQ(d->Reset(&p), D3DERR_INVALIDCALL);
    target->Release();
    ASSERT_EQ(d->Reset(&p), D3D_OK);
    EXPECT_EQ(d->TestCooperativeLevel(), D3D_OK);
    // The rebuilt back buffer has the new size and presents.
    ASSERT_EQ(d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFABCDEF, 1.0f, 0), D3D_OK);
    ASSERT_EQ(d->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    std::vector<u32> px = GfxTest::ReadFront(d, 48, 24);
    ASSERT_EQ(px.size(), 48u * 24u);
    EXPECT_EQ(px[23 * 48 + 47], 0xFFABCDEFu);
    managed->Release();
}

TEST(GfxGl, AdapterReportsTheContext) {
    IDirect3D9* d3d = Gfx::CreateGlDirect3D();
    if (!d3d) GTEST_SKIP() << "no OpenGL 4.5 context";
    EXPECT_EQ(d3d->GetAdapterCount(), 1u);
    D3DADAPTER_IDENTIFIER9 id{};
    ASSERT_EQ(d3d->GetAdapterIdentifier(0, 0, &id), D3D_OK);
    EXPECT_STRNE(id.Description, "");
    D3DCAPS9 caps{};
    ASSERT_EQ(d3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps), D3D_OK);
    EXPECT_GE(caps.MaxTextureWidth, 1024u);
    EXPECT_GT(d3d->GetAdapterModeCount(0, D3DFMT_X8R8G8B8), 0u);
    EXPECT_EQ(d3d->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_A8R8G8B8, 1, D3DMULTISAMPLE_NONE, nullptr),
              D3D_OK);
    d3d->Release();
}

TEST(GfxGl, OcclusionQueryAnswers) {
    Rig rig;
    OPEN_GL_OR_SKIP(rig, GfxTest::WindowedParams(16, 16));
    IDirect3DQuery9* q = nullptr;
    ASSERT_EQ(rig.device->CreateQuery(D3DQUERYTYPE_OCCLUSION, &q), D3D_OK);
    ASSERT_EQ(q->Issue(D3DISSUE_BEGIN), D3D_OK);
    ASSERT_EQ(q->Issue(D3DISSUE_END), D3D_OK);
    u32 pixels = 99;
    HRESULT hr = S_FALSE;
    // The card answers when it gets there (a loaded machine's software
    // rasteriser later).
    TestSupport::WaitUntil(
        [&] {
            hr = q->GetData(&pixels, 4, D3DGETDATA_FLUSH);
            return hr != S_FALSE;
        },
        TestSupport::kAppearLimit, std::chrono::milliseconds(1));
    EXPECT_EQ(hr, S_OK);
    EXPECT_EQ(pixels, 0u);  // nothing was drawn
    q->Release();
}

namespace gfx_gl_heap {

void* volatile g_keep = nullptr;

// Runs in a process of its own: the backend is the first thing made, and
// afterwards a freed 4 MB block must stay in the process (the heap's top is
// not trimmed and the block was no mapping of its own).
[[noreturn]] void MakeTheBackendFirst() {
    if (Plat::FreedMemoryRetained()) std::_Exit(2);
    IDirect3D9* d3d = Gfx::CreateGlDirect3D();
    if (!d3d) std::_Exit(0);  // no OpenGL 4.5 context: nothing to check
    bool kept = Plat::FreedMemoryRetained();
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
    const struct mallinfo2 before = mallinfo2();
    g_keep = std::malloc(4u << 20);
    if (g_keep) std::memset(g_keep, 1, 4u << 20);
    const struct mallinfo2 during = mallinfo2();
    std::free(g_keep);
    const struct mallinfo2 after = mallinfo2();
    kept = kept && during.hblkhd == before.hblkhd && after.arena >= during.arena;
#endif
    d3d->Release();
    std::_Exit(kept ? 0 : 1);
}

}  // namespace gfx_gl_heap

TEST(GfxGl, MakingTheBackendKeepsFreedMemoryInTheProcess) {
    // Benchmarks and tools draw without the game's start-up: the backend
    // itself must ask the C library to keep the rasteriser's freed blocks.
    // (The process is made afresh, so nothing here may make a backend first.)
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(gfx_gl_heap::MakeTheBackendFirst(), testing::ExitedWithCode(0), "");
}
