// The GL device in a real window on a virtual X server: once the presents
// stop, the window shows the last frame presented, the right way up and in
// its own colours, whether a software rasteriser's frames are put into the
// window through X (one frame late, the last one after a short wait) or
// swapped. The game stops presenting whenever its window loses the focus.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "platform/gfx/backend.h"
#include "platform/gfx/device.h"
#include "platform/window.h"
#include "tests/platform/gfx_fixture.h"
#include "tests/support/virtual_display.h"
#include "tests/support/wait_limits.h"
#include "tests/support/xwd_picture.h"

namespace {

std::int64_t PassOn(std::uint32_t message, std::uint64_t wParam, std::int64_t lParam) {
    return Plat::DefWindowProc(message, wParam, lParam);
}

void PumpMessages() {
    Plat::Message msg;
    while (Plat::PeekMessage(&msg, true)) Plat::DispatchMessage(msg);
}

constexpr u32 kWidth = 96, kHeight = 64;

// A frame whose top half is one colour and bottom half another.
void DrawHalves(IDirect3DDevice9* device, u32 top, u32 bottom) {
    const D3DRECT upper{0, 0, long(kWidth), long(kHeight / 2)};
    const D3DRECT lower{0, long(kHeight / 2), long(kWidth), long(kHeight)};
    ASSERT_EQ(device->Clear(1, &upper, D3DCLEAR_TARGET, top, 1.0f, 0), D3D_OK);
    ASSERT_EQ(device->Clear(1, &lower, D3DCLEAR_TARGET, bottom, 1.0f, 0), D3D_OK);
    ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
}

bool ShowsColour(const TestSupport::XwdPicture& shown, int x, int y, u32 argb) {
    const unsigned char* c = shown.At(x, y);
    return std::abs(c[0] - int((argb >> 16) & 0xFF)) <= 1 && std::abs(c[1] - int((argb >> 8) & 0xFF)) <= 1 &&
           std::abs(c[2] - int(argb & 0xFF)) <= 1;
}

void ExpectColour(const TestSupport::XwdPicture& shown, int x, int y, u32 argb, const char* where) {
    const unsigned char* c = shown.At(x, y);
    EXPECT_NEAR(c[0], (argb >> 16) & 0xFF, 1) << where << " red";
    EXPECT_NEAR(c[1], (argb >> 8) & 0xFF, 1) << where << " green";
    EXPECT_NEAR(c[2], argb & 0xFF, 1) << where << " blue";
}

void ExpectTheLastFrameShown(const TestSupport::VirtualDisplay& display, const char* put) {
    SCOPED_TRACE(std::string("VELKOR_X11_PUT=") + put);
    setenv("VELKOR_X11_PUT", put, 1);
    ASSERT_TRUE(Plat::CreateGameWindow("Window test", PassOn));
    Plat::SetClientSize(int(kWidth), int(kHeight));
    Plat::ShowWindow(true);
    // Nothing put into a window before the server maps it stays there.
    std::string window;
    TestSupport::WaitUntil(
        [&] {
            PumpMessages();
            window = display.Run("xdotool search --onlyvisible --name '^Window test$'");
            return !window.empty();
        },
        TestSupport::kAppearLimit, std::chrono::milliseconds(50));
    ASSERT_FALSE(window.empty());
    window = window.substr(0, window.find('\n'));
    {
        GfxTest::Rig rig;
        rig.d3d = Gfx::CreateGlDirect3D();
        ASSERT_NE(rig.d3d, nullptr);
        D3DPRESENT_PARAMETERS params = GfxTest::WindowedParams(kWidth, kHeight);
        ASSERT_EQ(rig.d3d->CreateDevice(0, D3DDEVTYPE_HAL, Plat::NativeWindow(), D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                        &params, &rig.device),
                  D3D_OK);
        // Frames of other colours before the last; then no present at all.
        for (u32 i = 0; i < 6; ++i) DrawHalves(rig.device, 0xFF000000 | (i * 0x202020), 0xFFFFFFFF - i * 0x101010);
        const u32 top = 0xFF2080E0, bottom = 0xFFE0A020;
        DrawHalves(rig.device, top, bottom);
        // The last frame shows once the messages have run (put: after the
        // device's short wait for a next frame).
        TestSupport::XwdPicture shown;
        TestSupport::WaitUntil(
            [&] {
                PumpMessages();
                return TestSupport::ReadXwd(display.Run("xwd -silent -id " + window), &shown) &&
                       shown.width == int(kWidth) && shown.height == int(kHeight) &&
                       ShowsColour(shown, kWidth / 2, kHeight / 4, top) &&
                       ShowsColour(shown, kWidth / 2, kHeight * 3 / 4, bottom);
            },
            TestSupport::kAppearLimit, std::chrono::milliseconds(30));
        ASSERT_TRUE(TestSupport::ReadXwd(display.Run("xwd -silent -id " + window), &shown));
        ASSERT_EQ(shown.width, int(kWidth));
        ASSERT_EQ(shown.height, int(kHeight));
        ExpectColour(shown, kWidth / 2, kHeight / 4, top, "top");
        ExpectColour(shown, kWidth / 2, kHeight * 3 / 4, bottom, "bottom");
    }
    Plat::DestroyWindow();
    PumpMessages();
}

TEST(GlWindow, ShowsTheLastFramePresentedPutOrSwapped) {
    using TestSupport::HaveTool;
    if (!HaveTool("Xvfb") || !HaveTool("xdotool") || !HaveTool("xwd")) GTEST_SKIP() << "Xvfb, xdotool or xwd missing";
    TestSupport::VirtualDisplay display;
    ASSERT_TRUE(display.Ready());
    setenv("DISPLAY", display.Name().c_str(), 1);
    unsetenv("VELKOR_HEADLESS");
    ExpectTheLastFrameShown(display, "1");
    ExpectTheLastFrameShown(display, "0");
}

}  // namespace
