// Player 1 of the race program rides from its pad, played by a script
// through the game's own input path: the glance button held on the grid
// shows the bikes behind (the rear view), let go it gives the view before
// back, and the player's bike holds its slot through the lights.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/picture_stats.h"
#include "tests/support/png_file.h"
#include "tests/support/wait_limits.h"

namespace racesim_player_controls_test {

namespace fs = std::filesystem;

using TestSupport::MeanDifference;
using TestSupport::PaintShare;

TEST(RaceSimPlayerControls, LookingBackOnTheGridShowsTheBikesBehindAndLettingGoReturns) {
    char tmpl[] = "/tmp/velkor-controls-XXXXXX";
    const std::string folder = std::string(mkdtemp(tmpl)) + "/";
    TestSupport::ChildProcess child;
    const std::vector<std::string> argv = {std::string(VELKOR_BINARY_DIR) + "/velkor_racesim", "--players", "1",
                                           "--bikes", "8", "--phases", "lights", "--laps", "1"};
    const std::string script = std::string(VELKOR_SOURCE_DIR) + "/tests/scripts/player_race_controls.txt";
    ASSERT_TRUE(child.Start(argv,
                            TestSupport::ChildEnvironment({"VELKOR_HEADLESS=1", "VELKOR_AUDIO=null",
                                                           "VELKOR_LOCKSTEP=3", "VELKOR_SCRIPT=" + script}),
                            folder + "out.txt", folder + "err.txt", folder));
    EXPECT_EQ(child.Wait(TestSupport::kRunLimit), 0);
    TestSupport::PngPicture lights, back, again, riding;
    ASSERT_TRUE(TestSupport::ReadPng(folder + "controls_lights.png", &lights));
    ASSERT_TRUE(TestSupport::ReadPng(folder + "controls_look_back.png", &back));
    ASSERT_TRUE(TestSupport::ReadPng(folder + "controls_back_again.png", &again));
    ASSERT_TRUE(TestSupport::ReadPng(folder + "controls_riding.png", &riding));
    // Ahead of the pole bike the road is empty; behind it stands the grid.
    // The player's own rider stands in both pictures (its back, then its
    // front, whose leathers carry panels of a lighter second colour).
    const double ahead = PaintShare(lights, 0.25, 1.0, 0.22, 0.55);
    const double behind = PaintShare(back, 0.25, 1.0, 0.22, 0.55);
    std::printf("paint ahead %.4f behind %.4f; differences %.1f %.1f %.1f\n", ahead, behind,
                MeanDifference(lights, back), MeanDifference(lights, again), MeanDifference(lights, riding));
    EXPECT_GT(behind, 1.5 * ahead);
    EXPECT_GT(behind, 0.006);
    EXPECT_GT(MeanDifference(lights, back), 20.0) << "the rear view is another picture";
    // Back to the chase view on the slot: the bike has not moved (the
    // chase camera settles again after its cut).
    EXPECT_LT(MeanDifference(lights, again), MeanDifference(lights, back) / 4.0);
    EXPECT_GT(MeanDifference(lights, riding), 10.0) << "away after the go";
    std::error_code ec;
    fs::remove_all(folder, ec);
}

}  // namespace racesim_player_controls_test
