// Screenshots: the TGA layout, the numbering that never overwrites a file,
// a grab through the frame on the recording backend, and one of a frame
// drawn on the OpenGL device read back as its header says.
#include <atomic>
#include <cstdio>
#include <thread>

#include "core/shell/app.h"
#include "core/shell/main_loop.h"
#include "graphics/screenshot.h"
#include "tests/graphics/graphics_fixture.h"
#include "tests/support/temp_mounts.h"

namespace {

TEST(ScreenshotTga, HeaderAndBottomRowFirstInBlueGreenRed) {
    // Two rows of three pixels, 32 bits each (blue, green, red, x), pitch 16.
    u8 pixels[2][16] = {};
    for (int x = 0; x < 3; ++x) {
        pixels[0][x * 4 + 0] = u8(10 + x);  // top row
        pixels[0][x * 4 + 1] = 20;
        pixels[0][x * 4 + 2] = 30;
        pixels[0][x * 4 + 3] = 0xFF;
        pixels[1][x * 4 + 0] = u8(40 + x);  // bottom row
        pixels[1][x * 4 + 1] = 50;
        pixels[1][x * 4 + 2] = 60;
    }
    const std::vector<u8> tga = Screenshot::EncodeTga(&pixels[0][0], 16, 3, 2);
    const std::vector<u8> header = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 2, 0, 24, 0};
    ASSERT_EQ(tga.size(), 18u + 3 * 2 * 3);
    EXPECT_EQ(std::vector<u8>(tga.begin(), tga.begin() + 18), header);
    const std::vector<u8> body = {40, 50, 60, 41, 50, 60, 42, 50, 60, 10, 20, 30, 11, 20, 30, 12, 20, 30};
    EXPECT_EQ(std::vector<u8>(tga.begin() + 18, tga.end()), body);
}

TEST(ScreenshotTga, SizesAreLittleEndian) {
    std::vector<u8> pixels(size_t(300) * 4 * 2, 0);
    const std::vector<u8> tga = Screenshot::EncodeTga(pixels.data(), 300 * 4, 300, 2);
    EXPECT_EQ(tga[12], 300 & 0xFF);
    EXPECT_EQ(tga[13], 300 >> 8);
    EXPECT_EQ(tga.size(), 18u + 300 * 2 * 3);
}

class ScreenshotFiles : public testing::Test {
protected:
    void SetUp() override { Screenshot::counter = 0; }
    void TearDown() override { Screenshot::counter = 0; }
    TempMounts mounts{"shots"};
};

TEST_F(ScreenshotFiles, NumbersNeverOverwriteAFile) {
    for (int i = 1; i <= 4; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "vk%03d.tga", i);
        mounts.Put(name, "x");
    }
    EXPECT_EQ(Screenshot::NextFileName(), "exe(noassert)|vk005.tga");
    // The counter keeps rising within the run, whatever the folder holds.
    EXPECT_EQ(Screenshot::NextFileName(), "exe(noassert)|vk006.tga");
    Screenshot::counter = 998;
    mounts.Put("vk999.tga", "x");
    EXPECT_EQ(Screenshot::NextFileName(), "exe(noassert)|vk1000.tga");
}

int g_grabDraws = 0;
void CountingGrabRender() { ++g_grabDraws; }

class ScreenshotGrab : public GfxTest::GraphicsTest {
protected:
    void SetUp() override {
        StartWithMode();
        MainLoop::render = MainLoop::frameRender = CountingGrabRender;
        App::active = 1;
        Screenshot::counter = 0;
    }
    void TearDown() override {
        MainLoop::render = MainLoop::frameRender = nullptr;
        App::active = 0;
        Screenshot::counter = 0;
    }
    TempMounts mounts{"grab"};
};

TEST_F(ScreenshotGrab, AGrabPresentsAtOnceAndWritesTheFrontBuffer) {
    mounts.Put("vk001.tga", "an older screenshot");
    Render::deviceState.fetch_or(Render::kDeviceGrab);
    Calls().Clear();
    Render::RenderFrame(false);
    EXPECT_EQ(Count("Present"), 1u);
    EXPECT_TRUE(Calls().InOrder({Gfx::Call("Present"), Gfx::Call("GetFrontBufferData")}));
    EXPECT_FALSE(Render::deviceState.load() & (Render::kDeviceGrab | Render::kDevicePresentPending));
    EXPECT_EQ(mounts.Get("vk001.tga"), "an older screenshot");
    const std::string tga = mounts.Get("vk002.tga");
    ASSERT_EQ(tga.size(), 18u + 640 * 480 * 3);
    EXPECT_EQ(u8(tga[2]), 2);
    EXPECT_EQ(u8(tga[12]) | (u8(tga[13]) << 8), 640);
    EXPECT_EQ(u8(tga[14]) | (u8(tga[15]) << 8), 480);
    EXPECT_EQ(u8(tga[16]), 24);
    // The frame was cleared to black.
    EXPECT_EQ(tga.substr(18, 3), std::string(3, '\0'));
}

TEST(ScreenshotWindow, AWindowIsCapturedFromTheDesktop) {
    TestSupport::GraphicsRig rig;
    TempMounts mounts{"grab_window"};
    Gfx::CapsProfile card = Gfx::CapsProfile::Full();
    card.modes.insert(card.modes.begin(), D3DDISPLAYMODE{1024, 768, 60, D3DFMT_X8R8G8B8});  // the desktop
    Gfx::Recorder& r = rig.Start(card);
    Vmode::requested.windowed.Set(true);
    ASSERT_TRUE(Device::SetVideoMode());
    MainLoop::render = MainLoop::frameRender = CountingGrabRender;
    Render::deviceState.fetch_or(Render::kDeviceGrab);
    r.Log().Clear();
    Render::RenderFrame(false);
    MainLoop::render = MainLoop::frameRender = nullptr;
    // A desktop-sized surface, cut to the window.
    EXPECT_EQ(r.Log().Count(Gfx::Call("CreateOffscreenPlainSurface").Arg(0, 1024u).Arg(1, 768u)), 1u);
    const std::string tga = mounts.Get("vk001.tga");
    ASSERT_EQ(tga.size(), 18u + 640 * 480 * 3);
    EXPECT_EQ(u8(tga[12]) | (u8(tga[13]) << 8), 640);
    Screenshot::counter = 0;
}

TEST_F(ScreenshotGrab, ARequestFromAnotherThreadIsNeverLost) {
    // The console thread sets its bit while the frames set and clear theirs:
    // the request is either served (a file) or still waiting, never dropped.
    for (int round = 0; round < 20; ++round) {
        const i32 before = Screenshot::counter;
        std::atomic<bool> go{false};
        std::thread console([&] {
            while (!go.load()) std::this_thread::yield();
            Render::deviceState.fetch_or(Render::kDeviceGrab);
        });
        go.store(true);
        for (int frame = 0; frame < 20; ++frame) Render::RenderFrame(false);
        console.join();
        const bool waiting = (Render::deviceState.load() & Render::kDeviceGrab) != 0;
        EXPECT_NE(waiting, Screenshot::counter == before + 1) << "round " << round;
        Render::RenderFrame(false);  // serve a request still waiting
        EXPECT_FALSE(Render::deviceState.load() & Render::kDeviceGrab);
    }
}

TEST_F(ScreenshotGrab, AFailedCaptureWritesNothing) {
    rig.Recorder().FailNth("GetFrontBufferData", 1, D3DERR_INVALIDCALL);
    Render::deviceState.fetch_or(Render::kDeviceGrab);
    Render::RenderFrame(false);
    EXPECT_EQ(mounts.Get("vk001.tga"), "");
    EXPECT_EQ(Screenshot::counter, 0);
    EXPECT_FALSE(Render::deviceState.load() & Render::kDeviceGrab);
}

}  // namespace

// A frame with a red band along its top on the OpenGL device, grabbed: the
// file, read in the row order its header gives, shows the band at the top.
TEST(ScreenshotGl, TheFramesTopIsThePicturesTop) {
    TestSupport::GraphicsRig rig;
    if (!rig.StartGl()) GTEST_SKIP() << "no OpenGL 4.5 context";
    TempMounts mounts{"grab_gl"};
    Vmode::requested.width.Set(640);
    Vmode::requested.height.Set(480);
    Vmode::requested.windowed.Set(true);
    ASSERT_TRUE(Device::SetVideoMode());
    Screenshot::counter = 0;
    IDirect3DDevice9* d = Device::device;
    ASSERT_EQ(d->BeginScene(), D3D_OK);
    ASSERT_EQ(d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FFu, 1.0f, 0), D3D_OK);
    const D3DRECT band{0, 0, 640, 60};
    ASSERT_EQ(d->Clear(1, &band, D3DCLEAR_TARGET, 0xFFFF0000u, 1.0f, 0), D3D_OK);
    ASSERT_EQ(d->EndScene(), D3D_OK);
    ASSERT_EQ(d->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    Render::SaveScreenshot();
    const std::string tga = mounts.Get("vk001.tga");
    ASSERT_EQ(tga.size(), 18u + 640 * 480 * 3);
    // Bit 5 of the descriptor: rows from the top; else from the bottom.
    const bool topFirst = (u8(tga[17]) & 0x20) != 0;
    auto pixel = [&](u32 x, u32 y) {
        const u32 row = topFirst ? y : 479 - y;
        const size_t at = 18 + (size_t(row) * 640 + x) * 3;
        return u32(u8(tga[at + 2])) << 16 | u32(u8(tga[at + 1])) << 8 | u8(tga[at]);
    };
    for (u32 x : {0u, 320u, 639u}) {
        EXPECT_EQ(pixel(x, 0), 0xFF0000u) << x;
        EXPECT_EQ(pixel(x, 59), 0xFF0000u) << x;
        EXPECT_EQ(pixel(x, 60), 0x0000FFu) << x;
        EXPECT_EQ(pixel(x, 479), 0x0000FFu) << x;
    }
    Screenshot::counter = 0;
}
