// The real window under a virtual X server: it opens with its title, and
// alt-F4 ends the program through the normal shut-down.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <string>

#include "tests/support/game_process.h"
#include "tests/support/virtual_display.h"
#include "tests/support/wait_limits.h"

namespace {

using TestSupport::HaveTool;
using TestSupport::VirtualDisplay;

TEST(ShellWindow, AltF4ClosesTheRealWindow) {
    if (!HaveTool("Xvfb") || !HaveTool("xdotool")) GTEST_SKIP() << "Xvfb or xdotool not installed";
    VirtualDisplay display;
    ASSERT_TRUE(display.Ready());

    TestSupport::GameProcess game;
    // Not headless: a real window on the virtual display.
    // In a window: a full-screen mode on a display without a window manager
    // never gets the focus it needs to draw. Sound off: the run must not
    // depend on the machine's sound card, and the window is what is tested.
    ASSERT_TRUE(game.Start({"vmode/windowed=1", "sound/enable=0"}, {"VELKOR_HEADLESS=0", "DISPLAY=" + display.Name(),
                                "VELKOR_INSTANCE_NAME=velkor-test-window-" + std::to_string(getpid())}));
    // The window shows once the device exists; on a loaded machine that can
    // take a minute, so the search goes on while the game runs.
    std::string window;
    TestSupport::WaitUntil(
        [&] {
            window = display.Run("xdotool search --name '^Velkor2$'");
            return !window.empty() || !game.Running();
        },
        TestSupport::kAppearLimit, std::chrono::milliseconds(50));
    ASSERT_FALSE(window.empty()) << "no window titled Velkor2";
    window = window.substr(0, window.find('\n'));
    // A loaded machine (a sanitizer build drawing through a software
    // rasteriser) can take seconds before the window has the focus and reads
    // its events, so the key is pressed again, a second apart, until the
    // game has gone.
    TestSupport::WaitUntil(
        [&] {
            display.Run("xdotool windowfocus --sync " + window);
            display.Run("xdotool key alt+F4");
            return TestSupport::WaitUntil([&] { return !game.Running(); }, 1.0, std::chrono::milliseconds(100));
        },
        TestSupport::kEndLimit, std::chrono::milliseconds(0));
    EXPECT_EQ(game.Wait(TestSupport::kEndLimit), 0);
    const std::string log = game.ReadFile("velkor.log");
    EXPECT_NE(log.find("\nConfig settings:\n"), std::string::npos) << log;
    EXPECT_TRUE(log.ends_with("\nShutting down\nQuitting WinMain()\n")) << log;
}

}  // namespace
