// A split-screen race started from the menus, end to end: the game in a
// private program folder, headless in lockstep with the autopilot on every
// local player's pad, driven by tests/scripts/fe_split_screen.txt. A guest
// signs on, a second pad comes in, Network play -> Split screen has the
// players confirm (one alone is asked again; pad 1 signs on as well), the
// set-up is left through its preset list and each player chooses a rider;
// the race runs with a view for each player, stacked, then side by side
// after the pause's layout item; the race is quit from the pause and the
// network menu comes back. The log's way through the menus and the race,
// and each view's picture (its own place, lap, time and speedometer; the
// divider between them; the map over both side by side) are checked.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/game_process.h"
#include "tests/support/log_lines.h"
#include "tests/support/picture_stats.h"
#include "tests/support/png_file.h"

namespace split_screen_run_test {

using TestSupport::PngPicture;
using TestSupport::ScreenShare;

bool Yellow(const u8* c) { return c[0] > 200 && c[1] > 180 && c[2] < 100; }
bool White(const u8* c) { return c[0] > 200 && c[1] > 200 && c[2] > 200; }
bool Dark(const u8* c) { return c[0] < 50 && c[1] < 50 && c[2] < 50; }

// Where a view's figures stand, as offsets from its corners: the lap and
// position box in the view's outer top corner, the race time in its inner
// top corner (top right when stacked), the speedometer in its outer bottom
// corner (bottom right when stacked).
struct Probe {
    const char* what;
    float x0, y0, x1, y1;
    bool (*test)(const u8*);
    float least;
};

// How far the figure of a view's place stands from the figure of its lap
// in the same box (16 x 16 pixel cells, the place's cell moved up to 3
// pixels either way for the best match): a few pixels for the same
// figure, many for another.
int PlaceAgainstLap(const PngPicture& p, u32 x, u32 lapY, u32 placeY) {
    int best = 1 << 30;
    for (int dy = -3; dy <= 3; ++dy) {
        for (int dx = -3; dx <= 3; ++dx) {
            int mismatched = 0;
            for (u32 y = 0; y < 16; ++y) {
                for (u32 i = 0; i < 16; ++i) {
                    const bool lap = White(p.At(x + i, lapY + y));
                    const bool place = White(p.At(u32(int(x + i) + dx), u32(int(placeY + y) + dy)));
                    mismatched += lap != place ? 1 : 0;
                }
            }
            best = std::min(best, mismatched);
        }
    }
    return best;
}

// Two views in their first lap: one in the lead (its place the same figure
// as its lap), the other second.
void ExpectOwnPlaces(int a, int b, const char* picture) {
    EXPECT_EQ(std::min(a, b) <= 4 && std::max(a, b) >= 10, true) << picture << ": " << a << " and " << b;
}

void ExpectFigures(const PngPicture& p, const char* picture, const std::vector<Probe>& probes) {
    for (const Probe& probe : probes) {
        const float share = ScreenShare(p, probe.x0, probe.y0, probe.x1, probe.y1, probe.test);
        EXPECT_GT(share, probe.least) << picture << ": " << probe.what;
    }
}

TEST(SplitScreenRun, TwoPlayersFromTheNetworkMenuRaceStackedThenSideBySide) {
    TestSupport::GameProcess game;
    const std::string script = std::string(VELKOR_SOURCE_DIR) + "/tests/scripts/fe_split_screen.txt";
    ASSERT_TRUE(game.StartInFolder({"main/start_mode=frontend"},
                                   {"VELKOR_LOCKSTEP=6", "VELKOR_AUTOPILOT=1", "VELKOR_SCREEN_TRACE=1",
                                    "VELKOR_SCRIPT=" + script,
                                    "VELKOR_INSTANCE_NAME=velkor-test-split-" + std::to_string(getpid())},
                                   "stderr.txt"));
    ASSERT_EQ(game.Wait(300), 0) << game.ReadFile("stderr.txt");
    const std::string log = game.ReadFile("velkor.log");
    const auto has = [&](const std::string& line) { return log.find(line) != std::string::npos; };

    // The way through the menus: one player signed on, so the players
    // confirm first; the set-up; a rider for each; the race of both.
    for (const char* line : {"Sign-on: the players confirm (purpose 3)",
                             "Sign-on: 1 ready, not the players this asks for",
                             "Frontend: split-screen set-up for 2 players",
                             "Frontend: rider selection, player 0", "Frontend: rider selection, player 1",
                             "Frontend: start splitscreen track 0 laps 10 bikes 2",
                             "Race: view 0 of 2 follows player 0", "Race: view 1 of 2 follows player 1",
                             "Frontend: resume 7"}) {
        EXPECT_TRUE(has(line)) << line;
    }
    // Both guests chose the first rider: the second rides another.
    EXPECT_TRUE(has("Frontend: player 1 rides ")) << "two players on one rider";
    // No socket is opened for a race on one machine.
    EXPECT_FALSE(has("NetSession")) << "a network session";
    EXPECT_FALSE(has("Net: socket")) << "a socket";

    PngPicture signOn, setup, stacked, pause, side, back;
    ASSERT_TRUE(TestSupport::ReadPng(game.Folder() + "split_signon.png", &signOn));
    ASSERT_TRUE(TestSupport::ReadPng(game.Folder() + "split_setup.png", &setup));
    ASSERT_TRUE(TestSupport::ReadPng(game.Folder() + "split_stacked.png", &stacked));
    ASSERT_TRUE(TestSupport::ReadPng(game.Folder() + "split_pause.png", &pause));
    ASSERT_TRUE(TestSupport::ReadPng(game.Folder() + "split_side.png", &side));
    ASSERT_TRUE(TestSupport::ReadPng(game.Folder() + "split_back.png", &back));

    // The confirmation: a window for each pad, pad 0's ready (its name
    // alone in the middle), pad 1's choosing (its menu at the top), the
    // divider between them.
    EXPECT_GT(ScreenShare(signOn, 0.22f, 0.4f, 0.33f, 0.43f, White), 0.03f) << "pad 0's name";
    EXPECT_LT(ScreenShare(signOn, 0.1f, 0.33f, 0.45f, 0.38f, White), 0.01f) << "pad 0 still choosing";
    EXPECT_GT(ScreenShare(signOn, 0.55f, 0.33f, 0.7f, 0.36f, White), 0.03f) << "pad 1's menu";
    EXPECT_GT(ScreenShare(signOn, 0.4985f, 0.2f, 0.5015f, 0.6f, Dark), 0.9f) << "the divider";
    // Titled pages; the set-up and the network menu after the race show
    // their menus.
    for (const PngPicture* p : {&signOn, &setup, &back}) {
        EXPECT_GT(ScreenShare(*p, 0.05f, 0.03f, 0.3f, 0.08f, White), 0.05f);
    }
    for (const PngPicture* p : {&setup, &back}) {
        EXPECT_GT(ScreenShare(*p, 0.08f, 0.2f, 0.4f, 0.4f, White), 0.03f);
    }

    // Stacked: the top and the bottom half, each with its own figures on
    // the right and the lap and position box on the left.
    for (float top : {0.0f, 0.375f}) {
        ExpectFigures(stacked, "stacked",
                      {{"lap and position text", 0.035f, top + 0.015f, 0.11f, top + 0.08f, White, 0.05f},
                       {"lap and position box", 0.035f, top + 0.015f, 0.11f, top + 0.08f, Dark, 0.1f},
                       {"race time", 0.845f, top + 0.023f, 0.95f, top + 0.055f, Yellow, 0.1f},
                       {"speedometer dial", 0.84f, top + 0.21f, 0.96f, top + 0.34f, White, 0.02f},
                       {"speedometer face", 0.84f, top + 0.21f, 0.96f, top + 0.34f, Dark, 0.2f}});
    }
    // Each view shows its own rider's place, and its own picture.
    ASSERT_EQ(stacked.width, 640u);
    ASSERT_EQ(stacked.height, 480u);
    ExpectOwnPlaces(PlaceAgainstLap(stacked, 56, 19, 38), PlaceAgainstLap(stacked, 56, 249, 268), "stacked");
    double apart = 0;
    for (u32 y = 60; y < 200; ++y) {
        for (u32 x = 0; x < 640; ++x) {
            for (int c = 0; c < 3; ++c) apart += std::abs(int(stacked.At(x, y)[c]) - int(stacked.At(x, y + 240)[c]));
        }
    }
    EXPECT_GT(apart / (140.0 * 640 * 3), 10.0) << "the two views show one picture";

    // Side by side after the layout item: a dark divider down the middle,
    // the box in each view's outer top corner, the time in its inner one,
    // the speedometer in its outer bottom corner.
    EXPECT_GT(ScreenShare(side, 0.4985f, 0.05f, 0.5015f, 0.3f, Dark), 0.9f);
    EXPECT_GT(ScreenShare(pause, 0.4985f, 0.25f, 0.5015f, 0.6f, Dark), 0.9f) << "the pause's picture";
    for (int v = 0; v < 2; ++v) {
        const bool left = v == 0;
        const float box = left ? 0.035f : 0.89f, time = left ? 0.37f : 0.52f, dial = left ? 0.03f : 0.84f;
        ExpectFigures(side, left ? "side by side, left" : "side by side, right",
                      {{"lap and position text", box, 0.02f, box + 0.075f, 0.08f, White, 0.05f},
                       {"race time", time, 0.028f, time + 0.11f, 0.06f, Yellow, 0.1f},
                       {"speedometer dial", dial, 0.6f, dial + 0.13f, 0.72f, White, 0.02f}});
    }
    // The map of the circuit over both views, at the bottom of the middle.
    EXPECT_GT(ScreenShare(side, 0.42f, 0.48f, 0.62f, 0.7f, White), 0.02f);
    ASSERT_EQ(side.width, 640u);
    ExpectOwnPlaces(PlaceAgainstLap(side, 56, 19, 38), PlaceAgainstLap(side, 600, 19, 38), "side by side");
}

}  // namespace split_screen_run_test
