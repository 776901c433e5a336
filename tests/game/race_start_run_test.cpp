// The game started straight into a race: player 1 rides from its pad on
// pole, played by a script through the game's own input path; looking back
// on the grid shows the bikes behind, letting go the view before.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "tests/support/game_process.h"
#include "tests/support/picture_stats.h"
#include "tests/support/png_file.h"
#include "tests/support/wait_limits.h"

namespace race_start_run_test {

TEST(GameRaceStart, PlayerOneOnPoleLooksBackAtTheGridFromItsPad) {
    TestSupport::GameProcess game;
    const std::string script = std::string(VELKOR_SOURCE_DIR) + "/tests/scripts/game_race_look_back.txt";
    ASSERT_TRUE(game.StartInFolder({"main/start_mode=game"},
                                   {"VELKOR_LOCKSTEP=3", "VELKOR_SCRIPT=" + script,
                                    "VELKOR_INSTANCE_NAME=velkor-test-race-start-" + std::to_string(getpid())},
                                   "stderr.txt"));
    EXPECT_EQ(game.Wait(TestSupport::kRunLimit), 0) << game.ReadFile("stderr.txt");
    TestSupport::PngPicture lights, back, again;
    ASSERT_TRUE(TestSupport::ReadPng(game.Folder() + "/game_lights.png", &lights));
    ASSERT_TRUE(TestSupport::ReadPng(game.Folder() + "/game_look_back.png", &back));
    ASSERT_TRUE(TestSupport::ReadPng(game.Folder() + "/game_back_again.png", &again));
    const double ahead = TestSupport::PaintShare(lights, 0.25, 1.0, 0.22, 0.55);
    const double behind = TestSupport::PaintShare(back, 0.25, 1.0, 0.22, 0.55);
    // The player's own rider stands in both (its back, then its front, whose
    // leathers carry panels of a lighter second colour), and ahead a painted
    // gantry and boards stand by the grid.
    EXPECT_GT(behind, 1.5 * ahead) << "ahead " << ahead << " behind " << behind;
    EXPECT_GT(behind, 0.006);
    const double rear = TestSupport::MeanDifference(lights, back);
    EXPECT_GT(rear, 20.0);
    EXPECT_LT(TestSupport::MeanDifference(lights, again), rear / 4.0);
}

}  // namespace race_start_run_test
