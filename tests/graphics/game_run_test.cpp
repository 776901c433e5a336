// The whole game, headless on the OpenGL layer: it surveys the adapter, sets
// a 640 x 480 mode, draws frames and grabs one; a second run numbers on. And
// full screen on a virtual X server without a window manager: given the
// focus, it runs.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "tests/support/game_process.h"
#include "tests/support/virtual_display.h"

namespace {

TEST(GameRun, SetsTheModeDrawsAndGrabsWithoutOverwriting) {
    TestSupport::GameProcess game;
    const std::string instance = "VELKOR_INSTANCE_NAME=velkor-test-graphics-" + std::to_string(getpid());
    for (int run = 1; run <= 2; ++run) {
        ASSERT_TRUE(game.Start({"run/grab=1"}, {"VELKOR_EXIT_AFTER_STEPS=120", instance}));
        ASSERT_EQ(game.Wait(60), 0) << "run " << run;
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

TEST(GameRun, AFullScreenWindowWithTheFocusRunsWithoutAWindowManager) {
    using TestSupport::HaveTool;
    if (!HaveTool("Xvfb") || !HaveTool("xdotool")) GTEST_SKIP() << "Xvfb or xdotool missing";
    TestSupport::VirtualDisplay display;
    ASSERT_TRUE(display.Ready());
    TestSupport::GameProcess game;
    // The steps run only while the window is active: the game ends by itself
    // only when it runs.
    ASSERT_TRUE(game.Start({"vmode/windowed=0"},
                           {"DISPLAY=" + display.Name(), "VELKOR_HEADLESS=0", "VELKOR_AUDIO=null",
                            "VELKOR_EXIT_AFTER_STEPS=120",
                            "VELKOR_INSTANCE_NAME=velkor-test-fullscreen-" + std::to_string(getpid())}));
    // Generous waits: a loaded machine (two test programs and their software
    // rasterisers at once) can take many seconds to show the window.
    std::string window;
    for (int i = 0; i < 600 && window.empty() && game.Running(); ++i) {
        window = display.Run("xdotool search --onlyvisible --name '^Velkor2$'");
        if (window.empty()) usleep(100000);
    }
    ASSERT_FALSE(window.empty()) << game.ReadFile("velkor.log");
    window = window.substr(0, window.find('\n'));
    display.Run("xdotool windowfocus " + window);
    EXPECT_EQ(game.Wait(120), 0) << game.ReadFile("velkor.log");
    const std::string log = game.ReadFile("velkor.log");
    EXPECT_NE(log.find(", fullscreen\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Shutting down\n"), std::string::npos) << log;
}

}  // namespace
