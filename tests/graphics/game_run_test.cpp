// The whole game, headless on the OpenGL layer: it surveys the adapter, sets
// a 640 x 480 mode, draws frames and grabs one; a second run numbers on. And
// full screen on a virtual X server, without a window manager and with one:
// the window shows the whole frame; in a window of the frame's size, the
// window shows the frame pixel for pixel.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/game_process.h"
#include "tests/support/png_file.h"
#include "tests/support/virtual_display.h"
#include "tests/support/wait_limits.h"
#include "tests/support/xwd_picture.h"

namespace {

TEST(GameRun, SetsTheModeDrawsAndGrabsWithoutOverwriting) {
    TestSupport::GameProcess game;
    const std::string instance = "VELKOR_INSTANCE_NAME=velkor-test-graphics-" + std::to_string(getpid());
    for (int run = 1; run <= 2; ++run) {
        ASSERT_TRUE(game.Start({"run/grab=1"}, {"VELKOR_EXIT_AFTER_STEPS=120", instance}));
        ASSERT_EQ(game.Wait(TestSupport::kEndLimit), 0) << "run " << run;
        const std::string log = game.ReadFile("velkor.log");
        for (const char* line : {"Device #0 capabilities:\n", "Adjusting settings for device #0:\n",
                                 "\tChecking velkor_gl.cfg\n\t\tLoading this config\n",
                                 "Set vmode 640x480, c24, a8, z24, stencil8, aa=0, 3buf=0, vsync=0, refresh=0, fullscreen\n",
                                 "Shutting down\n"}) {
            EXPECT_NE(log.find(line), std::string::npos) << "run " << run << ": " << line;
        }
    }
    const std::string first = game.ReadFile("vk001.tga");
    ASSERT_EQ(first.size(), 18u + 640 * 480 * 3);
    EXPECT_EQ(first.substr(0, 3), std::string("\0\0\2", 3));
    EXPECT_EQ(game.ReadFile("vk002.tga").size(), first.size());
    EXPECT_FALSE(std::filesystem::exists(game.Folder() + "/vk003.tga"));
}

// The average colour of a patch at one corner: fractions of the picture's
// size in from its edges, so pictures of different sizes compare.
struct Patch {
    double r = 0, g = 0, b = 0;
};
template <typename At>
Patch CornerPatch(int width, int height, bool right, bool bottom, At at) {
    const int size = std::max(2, width / 40), inset = std::max(1, width / 100);
    const int x0 = right ? width - inset - size : inset, y0 = bottom ? height - inset - size : inset;
    Patch p;
    for (int y = y0; y < y0 + size; ++y) {
        for (int x = x0; x < x0 + size; ++x) {
            const unsigned char* c = at(x, y);
            p.r += c[0], p.g += c[1], p.b += c[2];
        }
    }
    const double n = double(size) * size;
    p.r /= n, p.g /= n, p.b /= n;
    return p;
}

// Runs the game full screen (or in a window) on the display until its frame
// stands, and compares the four corners of what its window shows with the
// frame it drew; a window of the frame's size is compared pixel for pixel.
void ExpectTheWindowShowsTheWholeFrame(const TestSupport::VirtualDisplay& display, const char* run,
                                       bool windowed = false, const std::string& extraEnvironment = "") {
    SCOPED_TRACE(run);
    TestSupport::GameProcess game;
    const std::string script = std::string(VELKOR_SOURCE_DIR) + "/tests/scripts/fullscreen_corners.txt";
    std::vector<std::string> environment = {"DISPLAY=" + display.Name(), "VELKOR_HEADLESS=0", "VELKOR_AUDIO=null",
                                            "VELKOR_LOCKSTEP=1", "VELKOR_SCRIPT=" + script,
                                            "VELKOR_INSTANCE_NAME=velkor-test-fullscreen-" + std::to_string(getpid())};
    if (!extraEnvironment.empty()) environment.push_back(extraEnvironment);
    // The steps run only while the window is active.
    ASSERT_TRUE(game.StartInFolder({windowed ? "vmode/windowed=1" : "vmode/windowed=0", "main/start_mode=frontend"},
                                   environment, "errors.txt"));
    // A loaded machine (two test programs and their software rasterisers at
    // once) can take a minute to show the window.
    std::string window;
    TestSupport::WaitUntil(
        [&] {
            window = display.Run("xdotool search --onlyvisible --name '^Velkor2$'");
            return !window.empty() || !game.Running();
        },
        TestSupport::kAppearLimit, std::chrono::milliseconds(100));
    ASSERT_FALSE(window.empty()) << game.ReadFile("velkor.log");
    window = window.substr(0, window.find('\n'));
    display.Run("xdotool windowfocus " + window);
    TestSupport::WaitUntil(
        [&] {
            return game.ReadFile("velkor.log").find("Corners: the frame stands") != std::string::npos ||
                   !game.Running();
        },
        TestSupport::kRunLimit, std::chrono::milliseconds(100));
    const std::string log = game.ReadFile("velkor.log");
    ASSERT_NE(log.find("Corners: the frame stands"), std::string::npos) << log;
    EXPECT_EQ(log.find(", fullscreen\n") != std::string::npos, !windowed) << log;
    TestSupport::XwdPicture shown;
    ASSERT_TRUE(TestSupport::ReadXwd(display.Run("xwd -silent -id " + window), &shown));
    TestSupport::KeepXwd(shown, (std::string("fullscreen_") + run + ".png").c_str());
    TestSupport::PngPicture frame;
    ASSERT_TRUE(TestSupport::ReadPng(game.Folder() + "fs_frame.png", &frame));
    ASSERT_EQ(frame.width, 640u);
    // The frame keeps its 4:3 shape: in a wider window it stands in the
    // middle, as tall as the window, with black bars at its sides.
    const int pictureWidth = std::min(shown.width, shown.height * 4 / 3);
    const int left = (shown.width - pictureWidth) / 2;
    if (left > 0) {
        for (const int x : {left / 2, shown.width - left / 2}) {
            const unsigned char* c = shown.At(std::min(x, shown.width - 1), shown.height / 2);
            EXPECT_LT(c[0] + c[1] + c[2], 10) << "the bar at x " << x;
        }
    }
    for (const bool right : {false, true}) {
        for (const bool bottom : {false, true}) {
            const Patch want = CornerPatch(int(frame.width), int(frame.height), right, bottom,
                                           [&](int x, int y) { return frame.At(u32(x), u32(y)); });
            const Patch got = CornerPatch(pictureWidth, shown.height, right, bottom,
                                          [&](int x, int y) { return shown.At(left + x, y); });
            EXPECT_NEAR(got.r, want.r, 12.0) << (bottom ? "bottom " : "top ") << (right ? "right" : "left");
            EXPECT_NEAR(got.g, want.g, 12.0) << (bottom ? "bottom " : "top ") << (right ? "right" : "left");
            EXPECT_NEAR(got.b, want.b, 12.0) << (bottom ? "bottom " : "top ") << (right ? "right" : "left");
        }
    }
    if (!windowed) return;
    ASSERT_EQ(shown.width, int(frame.width));
    ASSERT_EQ(shown.height, int(frame.height));
    // The frame as drawn: no row turned over, no channel traded, nothing scaled.
    long differing = 0;
    for (int y = 0; y < shown.height; ++y) {
        for (int x = 0; x < shown.width; ++x) {
            const unsigned char* a = shown.At(x, y);
            const unsigned char* b = frame.At(u32(x), u32(y));
            if (a[0] != b[0] || a[1] != b[1] || a[2] != b[2]) ++differing;
        }
    }
    EXPECT_EQ(differing, 0);
}

// Full screen on a wide virtual X server (16:9), first without a window
// manager (no one answers the full-screen request: the game sizes its
// window itself), then with one: given the focus, it runs, and its window
// shows the whole frame it drew in its own 4:3 shape, not a part of it
// scaled to the screen, nor stretched across it.
TEST(GameRun, AFullScreenWindowShowsTheWholeFrameWithAndWithoutAWindowManager) {
    using TestSupport::HaveTool;
    if (!HaveTool("Xvfb") || !HaveTool("xdotool") || !HaveTool("xwd")) GTEST_SKIP() << "Xvfb, xdotool or xwd missing";
    TestSupport::VirtualDisplay display("1280x720x24");
    ASSERT_TRUE(display.Ready());
    ExpectTheWindowShowsTheWholeFrame(display, "no_window_manager");
    if (!HaveTool("evilwm")) GTEST_SKIP() << "evilwm missing";
    TestSupport::ChildProcess manager;
    ASSERT_TRUE(manager.Start({"/usr/bin/evilwm", "-fn", "fixed"},
                              TestSupport::ChildEnvironment({"DISPLAY=" + display.Name()})));
    // It takes the screen's management before the game asks for it: the
    // root window then tells its desktops (none without a manager).
    TestSupport::WaitUntil(
        [&] {
            const std::string desktops = display.Run("xdotool get_num_desktops");
            return (!desktops.empty() && desktops != "0\n") || !manager.Running();
        },
        TestSupport::kAppearLimit, std::chrono::milliseconds(50));
    ASSERT_TRUE(manager.Running()) << "evilwm ended at its start (no \"fixed\" font?)";
    ExpectTheWindowShowsTheWholeFrame(display, "window_manager");
}

// In a window of the frame's size a software rasteriser's frames are put
// through X instead of swapped; both ways show the frame as drawn.
TEST(GameRun, AWindowShowsTheFrameAsDrawnPutOrSwapped) {
    using TestSupport::HaveTool;
    if (!HaveTool("Xvfb") || !HaveTool("xdotool") || !HaveTool("xwd")) GTEST_SKIP() << "Xvfb, xdotool or xwd missing";
    TestSupport::VirtualDisplay display;
    ASSERT_TRUE(display.Ready());
    ExpectTheWindowShowsTheWholeFrame(display, "window_put", true);
    ExpectTheWindowShowsTheWholeFrame(display, "window_swapped", true, "VELKOR_X11_PUT=0");
}

}  // namespace
