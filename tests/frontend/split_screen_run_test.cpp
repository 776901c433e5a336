// A split-screen race started from the menus, end to end: the game in a
// private program folder, headless in lockstep with the autopilot on every
// local player's pad, driven by tests/scripts/fe_split_screen.txt. A guest
// signs on, a second pad comes in, Network play -> Split screen has the
// players confirm (one alone is asked again; pad 1 signs on as well), the
// set-up is left through its preset list and each player chooses a rider;
// the race runs with a view for each player, stacked, then side by side
// after the pause's layout item; the race is quit from the pause and the
// network menu comes back. The log's way through the menus and the race,
// what each view hears at the start, and each view's picture (its own
// place, lap, time and speedometer; the divider between them; the map over
// both side by side) are checked. The races of three and four
// (fe_split_screen_quarters.txt) take the quarters of the screen; the race
// of three is ridden one lap to the flag, and its results list the three
// players before the network menu comes back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/frame_note_probes.h"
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

// How far a 16 x 16 pixel cell of figures at (bx, by) stands from the one
// at (ax, ay), the second moved up to 3 pixels either way for the best
// match: a few pixels for the same figure, many for another.
int CellMismatch(const PngPicture& p, u32 ax, u32 ay, u32 bx, u32 by) {
    int best = 1 << 30;
    for (int dy = -3; dy <= 3; ++dy) {
        for (int dx = -3; dx <= 3; ++dx) {
            int mismatched = 0;
            for (u32 y = 0; y < 16; ++y) {
                for (u32 i = 0; i < 16; ++i) {
                    const bool one = White(p.At(ax + i, ay + y));
                    const bool other = White(p.At(u32(int(bx + i) + dx), u32(int(by + y) + dy)));
                    mismatched += one != other ? 1 : 0;
                }
            }
            best = std::min(best, mismatched);
        }
    }
    return best;
}

// The figure of a view's place against the figure of its lap in the same
// box.
int PlaceAgainstLap(const PngPicture& p, u32 x, u32 lapY, u32 placeY) { return CellMismatch(p, x, lapY, x, placeY); }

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

// The rows of menu text down the pause page's list: bands at least 5
// pixels high of lines with 8 or more white pixels between pixel columns
// 60 and 200 (a gap of up to 2 lines within a row), from the title's foot
// to the foot of the longest list.
int MenuRows(const PngPicture& p) {
    int rows = 0, band = 0, gap = 3;
    bool counted = false;
    for (u32 y = 90; y < 245; ++y) {
        int lit = 0;
        for (u32 x = 60; x < 200; ++x) lit += White(p.At(x, y)) ? 1 : 0;
        if (lit < 8) {
            ++gap;
            continue;
        }
        if (gap > 2) {
            band = 0;
            counted = false;
        } else {
            band += gap;
        }
        ++band;
        gap = 0;
        if (band >= 5 && !counted) {
            ++rows;
            counted = true;
        }
    }
    return rows;
}

// The mean difference of two pixel blocks of a picture, w x h from
// (ax, ay) and from (bx, by).
double BlockDifference(const PngPicture& p, u32 ax, u32 ay, u32 bx, u32 by, u32 w, u32 h) {
    double sum = 0;
    for (u32 y = 0; y < h; ++y) {
        for (u32 x = 0; x < w; ++x) {
            for (int c = 0; c < 3; ++c) sum += std::abs(int(p.At(ax + x, ay + y)[c]) - int(p.At(bx + x, by + y)[c]));
        }
    }
    return sum / (double(w) * h * 3);
}

// Three or four views in the quarters of the screen, each with its own
// figures: the lap and position box in the view's outer top corner, the
// race time in its inner top corner, the compact speedometer's figures in
// its outer bottom corner; each view's own place (one leads, the places
// all differ) and its own picture; the map of the circuit in the middle.
void ExpectQuarterViews(const PngPicture& p, int views, const char* picture) {
    ASSERT_EQ(p.width, 640u);
    ASSERT_EQ(p.height, 480u);
    struct Cell {
        u32 x, lapY, placeY;
    };
    std::vector<Cell> cells;
    for (int v = 0; v < views; ++v) {
        const bool left = v % 2 == 0;
        const float top = v < 2 ? 0.0f : 0.3625f;
        const float box = left ? 0.035f : 0.89f, time = left ? 0.37f : 0.52f, dial = left ? 0.035f : 0.83f;
        const std::string name = std::string(picture) + ", view " + std::to_string(v);
        ExpectFigures(p, name.c_str(),
                      {{"lap and position text", box, top + 0.028f, box + 0.075f, top + 0.089f, White, 0.05f},
                       {"race time", time, top + 0.028f, time + 0.11f, top + 0.055f, Yellow, 0.08f},
                       {"speedometer figures", dial, top + 0.325f, dial + 0.135f, top + 0.3625f, Yellow, 0.01f}});
        const u32 down = v < 2 ? 0 : 231;
        cells.push_back({left ? 56u : 600u, 19 + down, 38 + down});
    }
    // Each place against its own lap's figure: the leader's is the same.
    int leaders = 0;
    for (const Cell& c : cells) leaders += PlaceAgainstLap(p, c.x, c.lapY, c.placeY) <= 4 ? 1 : 0;
    EXPECT_EQ(leaders, 1) << picture << ": views whose place is the lap's figure";
    // Each place against the others': no two views show one place.
    for (size_t a = 0; a < cells.size(); ++a) {
        for (size_t b = a + 1; b < cells.size(); ++b) {
            const int best = CellMismatch(p, cells[a].x, cells[a].placeY, cells[b].x, cells[b].placeY);
            EXPECT_GE(best, 10) << picture << ": views " << a << " and " << b << " show one place";
        }
    }
    // Each view its own picture: the quarters' skies and roads differ.
    const u32 corners[4][2] = {{0, 60}, {320, 60}, {0, 300}, {320, 300}};
    for (int a = 0; a < views; ++a) {
        for (int b = a + 1; b < views; ++b) {
            EXPECT_GT(BlockDifference(p, corners[a][0], corners[a][1], corners[b][0], corners[b][1], 320, 140), 8.0)
                << picture << ": views " << a << " and " << b << " show one picture";
        }
    }
    // The map over the middle of the screen.
    EXPECT_GT(ScreenShare(p, 0.42f, 0.22f, 0.62f, 0.5f, White), 0.02f) << picture << ": the map";
    if (views == 3) {
        // The fourth quarter is left empty: no figures, no picture (the
        // messages under the middle may reach into it).
        EXPECT_LT(ScreenShare(p, 0.75f, 0.4f, 0.97f, 0.72f, White), 0.002f) << picture << ": the empty quarter";
        EXPECT_LT(ScreenShare(p, 0.75f, 0.4f, 0.97f, 0.72f, Yellow), 0.002f) << picture << ": the empty quarter";
    }
}

// The line the race logs at its first racing step before what each view
// hears.
std::string HeardLine(int views) {
    const std::string n = std::to_string(views);
    return "Sound: at the start, " + n + " bikes heard by " + n + " views";
}

// What the views hear at the start of a race whose first line (HeardLine)
// stands at `at` in the log: the bikes heard are the views' own, one for
// each view, with its engine, and the wind and rumble heard by its rider.
void ExpectEachViewHearsItsOwnBike(const std::string& log, size_t at, int views) {
    ASSERT_NE(at, std::string::npos) << HeardLine(views);
    std::istringstream in(log.substr(at));
    std::string line;
    std::getline(in, line);
    for (int v = 0; v < views; ++v) {
        std::getline(in, line);
        const std::string own = "Sound: view " + std::to_string(v) + " hears its own bike ";
        EXPECT_EQ(line.rfind(own, 0), 0u) << line;
        EXPECT_TRUE(line.ends_with(": engine 1, wind 1, rumble 1")) << line;
    }
}

// Plays the script (in tests/scripts) from the frontend to its end, in
// lockstep with the autopilot on every local player's pad.
void Play(TestSupport::GameProcess& game, const std::string& script) {
    ASSERT_TRUE(game.StartInFolder({"main/start_mode=frontend"},
                                   {"VELKOR_LOCKSTEP=6", "VELKOR_AUTOPILOT=1", "VELKOR_SCREEN_TRACE=1", "VELKOR_GRAB_NOTES=1",
                                    "VELKOR_SCRIPT=" + std::string(VELKOR_SOURCE_DIR) + "/tests/scripts/" + script,
                                    "VELKOR_INSTANCE_NAME=velkor-test-" + script + "-" + std::to_string(getpid())},
                                   "stderr.txt"));
    ASSERT_EQ(game.Wait(300), 0) << game.ReadFile("stderr.txt");
}

TEST(SplitScreenRun, TwoPlayersFromTheNetworkMenuRaceStackedThenSideBySide) {
    TestSupport::GameProcess game;
    ASSERT_NO_FATAL_FAILURE(Play(game, "fe_split_screen.txt"));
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
                             // Particles and the sun's effects need one view.
                             "Race: effects for 2 views: particles 0, droplets 0, water trails 0, reflections 0, "
                             "sun flare 0, sun glow 0, detail blur 0",
                             "Frontend: resume 7"}) {
        EXPECT_TRUE(has(line)) << line;
    }
    // Each view's listener hears its own player's bike.
    ExpectEachViewHearsItsOwnBike(log, log.find(HeardLine(2)), 2);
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
    // The confirmation's long title ends short of the title emblem (its
    // left edge at x 0.68), and the tour's probes hold the page's lines.
    const std::string notesFile = game.Folder() + "split_signon.txt";
    const auto notes = TestSupport::ReadTextNotes(notesFile);
    const auto title = std::find_if(notes.begin(), notes.end(), [](const TestSupport::TextNote& n) {
        return n.text == "Two or more players, please confirm";
    });
    ASSERT_NE(title, notes.end());
    EXPECT_LT(title->x1, int(0.66f * f32(signOn.width)));
    EXPECT_EQ(TestSupport::HardToReadLines(signOn, notes, "split_signon"), std::vector<std::string>{});
    EXPECT_EQ(TestSupport::CutLines(int(signOn.width), int(signOn.height), TestSupport::ReadBoxNotes(notesFile), notes,
                                    "split_signon"),
              std::vector<std::string>{});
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
    EXPECT_GT(BlockDifference(stacked, 0, 60, 0, 300, 640, 140), 10.0) << "the two views show one picture";

    // Side by side after the layout item: a dark divider down the middle,
    // the box in each view's outer top corner, the time in its inner one,
    // the speedometer in its outer bottom corner.
    EXPECT_GT(ScreenShare(side, 0.4985f, 0.05f, 0.5015f, 0.3f, Dark), 0.9f);
    EXPECT_GT(ScreenShare(pause, 0.4985f, 0.25f, 0.5015f, 0.6f, Dark), 0.9f) << "the pause's picture";
    // Continue, restart, quit, options, the layout and the replay.
    EXPECT_EQ(MenuRows(pause), 6) << "the pause of two views";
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

// The sanitizer build, slower, plays the race of four alone (all four
// confirm at once); the race of three runs the same code, and its results
// are the results screen the race program's results run reaches there.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kRaceOfThree = false;
#else
constexpr bool kRaceOfThree = true;
#endif

// The log's lines of a race of the players from the set-up to the network
// menu again: the set-up, a rider for each, a view for each, the effects
// of one view switched off, what the views hear at the start; a race
// ridden to the flag ends with its results and the replay after it.
std::vector<std::string> RaceLines(int players, bool finished) {
    const std::string n = std::to_string(players);
    std::vector<std::string> lines = {"Frontend: split-screen set-up for " + n + " players",
                                      "Frontend: rider selection, player " + std::to_string(players - 1),
                                      "Frontend: start splitscreen track 0 laps 10 bikes " + n};
    for (int v = 0; v < players; ++v) {
        lines.push_back("Race: view " + std::to_string(v) + " of " + n + " follows player " + std::to_string(v));
    }
    // Particles, rain on the lens, the sun's effects and the blurred detail
    // run with one view only, the wet road's reflection with two at most
    // (and only in the rain).
    lines.push_back("Race: effects for " + n +
                    " views: particles 0, droplets 0, water trails 0, reflections 0, sun flare 0, sun glow 0, "
                    "detail blur 0");
    lines.push_back(HeardLine(players));
    if (finished) {
        lines.push_back("Race: end screens");
        lines.push_back("Results: ");
        lines.push_back("Replay: the race's replay after the race");
        lines.push_back("Replay: playback over");
    }
    lines.push_back("Frontend: resume 7");
    return lines;
}

// The results' rows in the log after the header line at `at`: every rider
// is one of the players, placed 1 to `players`.
void ExpectResultsOfThePlayers(const std::string& log, size_t at, int players) {
    ASSERT_NE(at, std::string::npos);
    std::istringstream in(log.substr(at));
    std::string line;
    std::getline(in, line);
    for (int place = 1; place <= players; ++place) {
        std::getline(in, line);
        EXPECT_EQ(line.rfind("Results: " + std::to_string(place) + " ", 0), 0u) << line;
        EXPECT_TRUE(line.ends_with(" (player)")) << line;
    }
    std::getline(in, line);
    EXPECT_NE(line.rfind("Results: ", 0), 0u) << "a rider who is not one of the players: " << line;
}

// The results of a race of `players` with no computer riders: a row each,
// its place in its red box, the name in the players' yellow and the time
// (the winner's, the others' gaps) on its dark panel; no row below them.
void ExpectResultRows(const PngPicture& p, int players, const char* picture) {
    ASSERT_EQ(p.width, 640u);
    ASSERT_EQ(p.height, 480u);
    for (int row = 0; row <= players; ++row) {
        // Rows 26 pixels apart from pixel 170 (the screens' coordinates
        // run 0..0.75 down the picture: 640 pixels to 1).
        const float top = (170.0f + 26.0f * float(row)) / 640.0f, bottom = top + 16.0f / 640.0f;
        const std::string name = std::string(picture) + ", row " + std::to_string(row + 1);
        if (row == players) {
            EXPECT_LT(ScreenShare(p, 0.2f, top, 0.42f, bottom, Yellow), 0.002f) << name << ": a name";
            EXPECT_LT(ScreenShare(p, 0.75f, top, 0.86f, bottom, White), 0.002f) << name << ": a time";
            continue;
        }
        ExpectFigures(p, name.c_str(),
                      {{"place", 0.13f, top, 0.185f, bottom, White, 0.03f},
                       {"player's name", 0.2f, top, 0.42f, bottom, Yellow, 0.1f},
                       {"time", 0.75f, top, 0.86f, bottom, White, 0.08f},
                       {"time's panel", 0.75f, top, 0.86f, bottom, Dark, 0.5f}});
    }
}

TEST(SplitScreenRun, ThreeThenFourPlayersRaceInTheQuartersOfTheScreen) {
    TestSupport::GameProcess game;
    ASSERT_NO_FATAL_FAILURE(Play(game, kRaceOfThree ? "fe_split_screen_quarters.txt" : "fe_split_screen_four.txt"));
    const std::string log = game.ReadFile("velkor.log");
    // The way through the menus: the three confirm and race, the network
    // menu comes back; the fourth signs on with the others at the sign-on,
    // the set-up comes at once, the race of four, the network menu again.
    std::vector<std::string> lines = {"Sign-on: the players confirm (purpose 3)"};
    if (kRaceOfThree) {
        for (const std::string& line : RaceLines(3, true)) lines.push_back(line);
        lines.push_back("Frontend: sign-on");
        lines.push_back("Sign-on: 4 signed on");
    }
    for (const std::string& line : RaceLines(4, false)) lines.push_back(line);
    size_t at = 0;
    for (const std::string& line : lines) {
        const size_t found = log.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << " (in this order)";
        for (int views : {3, 4}) {
            if (line == HeardLine(views)) {
                ASSERT_NO_FATAL_FAILURE(ExpectEachViewHearsItsOwnBike(log, found, views));
            }
        }
        if (line == "Results: ") {
            ASSERT_NO_FATAL_FAILURE(ExpectResultsOfThePlayers(log, found, 3));
        }
        at = found + line.size();
    }
    if (kRaceOfThree) {
        // The race of three ran one lap to the flag.
        EXPECT_NE(log.find("Race: settings mode splitscreen track 0 mirror 0 reverse 0 laps 1 "), std::string::npos);
        PngPicture results;
        ASSERT_TRUE(TestSupport::ReadPng(game.Folder() + "split3_results.png", &results));
        ExpectResultRows(results, 3, "split3_results");
    }
    EXPECT_EQ(log.find("NetSession"), std::string::npos) << "a network session";
    EXPECT_EQ(log.find("Net: socket"), std::string::npos) << "a socket";

    std::vector<int> races = {4};
    if (kRaceOfThree) races.insert(races.begin(), 3);
    for (int views : races) {
        const std::string name = "split" + std::to_string(views);
        PngPicture race, pause;
        ASSERT_TRUE(TestSupport::ReadPng(game.Folder() + name + "_race.png", &race));
        ASSERT_TRUE(TestSupport::ReadPng(game.Folder() + name + "_pause.png", &pause));
        ExpectQuarterViews(race, views, name.c_str());
        // The dark dividers between the quarters.
        EXPECT_GT(ScreenShare(race, 0.4985f, 0.02f, 0.5015f, 0.15f, Dark), 0.9f) << name;
        EXPECT_GT(ScreenShare(race, 0.02f, 0.3735f, 0.2f, 0.3765f, Dark), 0.9f) << name;
        // The pause of three or four views has no layout item: continue,
        // restart, quit, options and the replay.
        EXPECT_EQ(MenuRows(pause), 5) << name;
    }
    // The network menu after the race, titled, with its menu.
    PngPicture back;
    ASSERT_TRUE(TestSupport::ReadPng(game.Folder() + "split4_back.png", &back));
    EXPECT_GT(ScreenShare(back, 0.05f, 0.03f, 0.3f, 0.08f, White), 0.05f);
    EXPECT_GT(ScreenShare(back, 0.08f, 0.2f, 0.4f, 0.4f, White), 0.03f);
}

}  // namespace split_screen_run_test
