// A time trial's first lap against the ghost lap the game saved: the game
// binary, headless in lockstep, driven by tests/scripts/fe_time_trial_ghost.txt
// on the autopilot. The fixture profile rides a first time trial, whose
// first lap has no ghost to race (grabbed from the cockpit in the pit lane),
// until that lap is the best, and leaves, which saves it as the profile's
// ghost of the circuit; the second time trial races it. Its first lap is
// grabbed from the cockpit in the pit lane, the ghost just ahead, again
// with the pause menu's ghost rider choice off (twice paused, the ghost
// waits with the race), and on the circuit past the line. Each picture's
// notes give the gap line; the ghost is the see-through rider on the road
// ahead.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/game_process.h"
#include "tests/support/png_file.h"
#include "tests/support/profile_fixture.h"
#include "tests/support/text_contrast.h"

namespace time_trial_ghost_run_test {

using TestSupport::PngPicture;

std::string Tail(const std::string& log) { return log.substr(log.size() > 6000 ? log.size() - 6000 : 0); }

// The number after the text in the line that holds it; -1 without one.
int NumberAfter(const std::string& log, const std::string& text, size_t from = 0) {
    const size_t at = log.find(text, from);
    if (at == std::string::npos) return -1;
    int n = -1;
    return std::sscanf(log.c_str() + at + text.size(), "%d", &n) == 1 ? n : -1;
}

// A picture's top-left gap line and its lap clock, from its notes.
struct HudLines {
    std::string name, gap, clock;
};
HudLines Read(const std::string& notes) {
    HudLines h;
    bool clockNext = false;
    for (const TestSupport::TextNote& n : TestSupport::ReadTextNotes(notes)) {
        if (clockNext) h.clock = n.text;
        clockNext = n.text == "Current lap";
        if (n.x1 >= 320 || n.y1 >= 60) continue;
        if (n.text[0] == '-' || n.text[0] == '+') {
            h.gap = n.text;
        } else {
            h.name = n.text;
        }
    }
    return h;
}

// Seconds of a shown time: "-00.38", "+01.10", "0:39.85".
double Seconds(const std::string& t) {
    int m = 0;
    double s = 0;
    const char* p = t.c_str() + (t[0] == '-' || t[0] == '+' ? 1 : 0);
    if (std::sscanf(p, "%d:%lf", &m, &s) == 2) return m * 60 + s;
    return std::sscanf(p, "%lf", &s) == 1 ? s : -1.0;
}

// Pixels of the road just ahead of the cockpit, below the horizon, with
// the ghost's tint (the sky's blue it reflects) rather than the road's grey.
int GhostTinted(const PngPicture& p) {
    int n = 0;
    for (u32 y = u32(0.39f / 0.75f * f32(p.height)); y < u32(0.515f / 0.75f * f32(p.height)); ++y) {
        for (u32 x = u32(0.42f * f32(p.width)); x < u32(0.58f * f32(p.width)); ++x) {
            const u8* c = p.At(x, y);
            n += c[2] > c[0] + 30;
        }
    }
    return n;
}

TEST(TimeTrialGhostRun, TheSavedLapsGhostRidesTheFirstLapAhead) {
#if defined(__SANITIZE_ADDRESS__)
    // A lap and a half of a circuit in the game: the normal build plays it;
    // under the sanitizers racers:GhostLaps and hud:RaceInfo hold the laps
    // and gaps, and race:GhostFiles the saved lap.
    GTEST_SKIP() << "played by the normal build";
#endif
    TestSupport::GameProcess game;
    TestSupport::WriteSignedOnProfile(game.Folder(), "Bo");
    if (HasFatalFailure()) return;
    const std::string script = std::string(VELKOR_SOURCE_DIR) + "/tests/scripts/fe_time_trial_ghost.txt";
    ASSERT_TRUE(game.StartInFolder({"main/start_mode=frontend"},
                                   {"VELKOR_LOCKSTEP=6", "VELKOR_SCRIPT=" + script, "VELKOR_SCREEN_TRACE=1",
                                    "VELKOR_AUTOPILOT=1", "VELKOR_GRAB_NOTES=1",
                                    "VELKOR_INSTANCE_NAME=velkor-test-tt-ghost-" + std::to_string(getpid())},
                                   "stderr.txt"));
    const int exit = game.Wait(400);
    game.KeepFiles(std::string(VELKOR_BINARY_DIR) + "/time_trial_ghost_run", {".png", ".txt"});
    const std::string log = game.ReadFile("velkor.log");
    ASSERT_EQ(exit, 0) << game.ReadFile("stderr.txt") << Tail(log);

    // The first time trial's lap, saved by the game as Bo's ghost.
    const int lap = NumberAfter(log, "Ghost: lap 1 of ");
    ASSERT_GT(lap, 1800) << Tail(log);
    EXPECT_NE(log.find("Ghost: save(noassert)|Player Bo/ghost0 saved"), std::string::npos) << Tail(log);
    EXPECT_FALSE(game.ReadFile("save/Player Bo/ghost0").empty());
    EXPECT_FALSE(game.ReadFile("save/Player Bo/ghost0_").empty());
    // The second rides it on the second bike from its first step.
    const size_t second = log.rfind("Frontend: start timetrial");
    const std::string rides = "Ghost: bike 1 rides the lap of " + std::to_string(lap) + " frames from race frame ";
    const int from = NumberAfter(log, rides, second);
    EXPECT_GE(from, 0) << Tail(log);
    EXPECT_LE(from, 2);
    // Every shader the ghost and the cockpit are drawn with is the game's.
    EXPECT_EQ(log.find("is not in the table"), std::string::npos);

    // Alone in the first lap: no gap line, and no ghost on the road.
    const HudLines alone = Read(game.Folder() + "tt_alone_cockpit.txt");
    EXPECT_EQ(alone.name + alone.gap, "") << "the gap line with no ghost lap to race";
    EXPECT_GT(Seconds(alone.clock), 4.0) << alone.clock;
    // With the ghost: it is named, and ahead by what the brake at the start
    // lost, far less than the lap clock (in the pit lane it is within two
    // sections, a gap of nothing); past the line still ahead, not a lap on
    // or behind.
    const HudLines pit = Read(game.Folder() + "tt_ghost_cockpit.txt");
    const HudLines track = Read(game.Folder() + "tt_ghost_track.txt");
    for (const HudLines* h : {&pit, &track}) {
        EXPECT_FALSE(h->name.empty()) << h->gap;
        EXPECT_EQ(h->name, pit.name);
        ASSERT_FALSE(h->gap.empty()) << h->name;
        EXPECT_EQ(h->gap[0], '-') << h->gap;
        EXPECT_LT(Seconds(h->gap), 1.0) << h->gap << " at " << h->clock;
    }
    EXPECT_GT(Seconds(track.clock), 30.0) << track.clock;
    EXPECT_GT(Seconds(track.gap), 0.1) << track.gap;

    // Unseen, it rides on: still on the gap line.
    EXPECT_NE(log.find("Pause: ghost rider off"), std::string::npos);
    EXPECT_NE(log.find("Pause: ghost rider on"), std::string::npos);
    const HudLines hidden = Read(game.Folder() + "tt_ghost_hidden.txt");
    EXPECT_EQ(hidden.name, pit.name);
    EXPECT_EQ(hidden.gap.substr(0, 1), "-");

    PngPicture before, ahead, unseen;
    ASSERT_TRUE(TestSupport::ReadPng(game.Folder() + "tt_alone_cockpit.png", &before));
    ASSERT_TRUE(TestSupport::ReadPng(game.Folder() + "tt_ghost_cockpit.png", &ahead));
    ASSERT_TRUE(TestSupport::ReadPng(game.Folder() + "tt_ghost_hidden.png", &unseen));
    EXPECT_LT(GhostTinted(before), 20);
    EXPECT_GT(GhostTinted(ahead), 150);
    EXPECT_LT(GhostTinted(unseen), 20);
}

}  // namespace time_trial_ghost_run_test
