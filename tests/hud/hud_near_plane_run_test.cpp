// The HUD over a race seen through a long near plane (velkor_racesim with
// "track/clip/minnearclip" raised): the road a few metres from the chase
// camera then lies nearer in the depth buffer than the overlays' own depth,
// and the speedometer, its figures and the track map must still show whole.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/picture_stats.h"
#include "tests/support/png_file.h"
#include "tests/support/wait_limits.h"

namespace hud_near_plane_run_test {

class HudNearPlaneRun : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/velkor-hud-near-XXXXXX";
        folder_ = mkdtemp(tmpl);
        folder_ += "/";
    }
    void TearDown() override {
        std::error_code ec;
        if (!std::getenv("VELKOR_GOLDEN_PNG")) std::filesystem::remove_all(folder_, ec);
    }
    // An arcade lap of four riders, the player's on the autopilot, grabbed
    // at race step 1500 with the near plane at least near metres out.
    int Run(const std::string& near, const std::string& picture) {
        const std::vector<std::string> argv = {std::string(VELKOR_BINARY_DIR) + "/velkor_racesim",
                                               "--mode", "arcade", "--players", "1", "--bikes", "4", "--laps", "1",
                                               "--max-steps", "1600", "--grab", "1500:" + picture + ".png",
                                               "--set", "track/clip/minnearclip=" + near,
                                               "--set", "track/clip/maxnearclip=20"};
        TestSupport::ChildProcess child;
        EXPECT_TRUE(child.Start(argv,
                                TestSupport::ChildEnvironment({"VELKOR_HEADLESS=1", "VELKOR_AUDIO=null",
                                                               "VELKOR_LOCKSTEP=6"}),
                                folder_ + "out.txt", folder_ + "err.txt", folder_));
        return child.Wait(TestSupport::kRunLimit);
    }
    std::string Log() { return TestSupport::ReadFiles({folder_ + "out.txt", folder_ + "err.txt"}); }
    std::string folder_;
};

using TestSupport::ScreenShare;

bool Dark(const u8* c) { return c[0] < 40 && c[1] < 40 && c[2] < 40; }
bool White(const u8* c) { return c[0] > 200 && c[1] > 200 && c[2] > 200; }
bool Yellow(const u8* c) { return c[0] > 180 && c[1] > 180 && c[2] < 100; }
bool SkyBlue(const u8* c) { return c[2] > 150 && c[2] > c[0] + 30; }

TEST_F(HudNearPlaneRun, OverlaysShowWholeWhateverTheNearPlane) {
    // The track's own near plane, then two that put the road under the
    // speedometer and the track map nearer than the overlays.
    struct Case {
        const char* near;
        const char* picture;
    };
    const Case cases[] = {{"0.1", "hud_near_0_1"}, {"1.5", "hud_near_1_5"}, {"2.5", "hud_near_2_5"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.near);
        ASSERT_EQ(Run(c.near, c.picture), 0) << Log();
        TestSupport::PngPicture p;
        ASSERT_TRUE(TestSupport::ReadPng(folder_ + c.picture + ".png", &p));
        // A race behind: the sky across the top of the view.
        EXPECT_GT(ScreenShare(p, 0.3f, 0.08f, 0.7f, 0.12f, SkyBlue), 0.5f) << "the sky";
        // The speedometer's dark dial with its white rim and ticks, and its
        // yellow figures (the speed).
        EXPECT_GT(ScreenShare(p, 0.8125f, 0.6016f, 0.984f, 0.742f, Dark), 0.4f) << "the dial";
        EXPECT_GT(ScreenShare(p, 0.8125f, 0.6016f, 0.984f, 0.742f, White), 0.04f) << "the dial's rim";
        EXPECT_GT(ScreenShare(p, 0.867f, 0.675f, 0.914f, 0.700f, Yellow), 0.06f) << "the speed's figures";
        // The track map's white outline over the road at the left.
        EXPECT_GT(ScreenShare(p, 0.047f, 0.406f, 0.266f, 0.578f, White), 0.03f) << "the track map";
    }
}

}  // namespace hud_near_plane_run_test
