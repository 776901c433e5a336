// The race's screens over a stack of their own: a few bikes with entrants
// and lap timers in the race's bike table, the game mode, and the hooks the
// actions call replaced by counters.
#pragma once

#include <gtest/gtest.h>

#include <array>

#include "career/player_profiles.h"
#include "core/shell/game_flags.h"
#include "core/tweak/tweak_kinds.h"
#include "hud/champ_standings.h"
#include "hud/hud_fade.h"
#include "hud/pause_actions.h"
#include "hud/pause_menu.h"
#include "hud/race_results.h"
#include "hud/race_screens.h"
#include "hud/starting_grid.h"
#include "race/state/entrant.h"
#include "race/state/game_settings.h"
#include "race/state/lap_timer.h"
#include "race/state/race_clock.h"
#include "racers/bike.h"
#include "racers/bikes.h"
#include "tests/ui/stack_rig.h"
#include "ui/alert_screen.h"
#include "ui/screen_stack.h"

namespace HudTest {

// Sets up a race of four bikes in the game's global bike table and, after each test, puts back the
// settings, phase and table it saved. SetUp starts the screen stack, empties the table, fills it
// through AddBike, and swaps the hooks for lambdas that raise the counters or return the two
// answers held here. A test that wants other answers must set them after SetUp, which clears them.
inline i32 g_rebuilds = 0;
inline i32 g_recorded = 0;
inline i32 g_answer = 0;
inline bool g_championshipStandings = false;

class RaceScreensTest : public ::testing::Test {
protected:
    static constexpr i32 kBikes = 4;

    void SetUp() override {
        UiTest::StartStack();
        Game::flags = Game::kFlagRaceRunning;
        savedMode_ = GameSettings::mode.Get();
        savedScoring_ = GameSettings::scoringMode.Get();
        savedTagMode_ = GameSettings::tagMode.Get();
        savedPhase_ = RaceClock::phase;
        GameSettings::mode.Set(GameSettings::kModeQuickRace);
        GameSettings::scoringMode.Set(GameSettings::kScoreChampionship);
        savedCount_ = Bikes::count;
        for (i32 i = 0; i < Bikes::kMax; ++i) {
            savedTable_[i] = Bikes::table[i];
            Bikes::table[i] = nullptr;
        }
        // AddBike only raises the count, so a larger count left from before would stay without
        // this reset.
        Bikes::count = 0;
        for (i32 i = 0; i < kBikes; ++i) AddBike(i, i == 0 ? kEntrantLocalPlayer : kEntrantComputer);
        g_rebuilds = g_recorded = 0;
        g_answer = 0;
        g_championshipStandings = false;
        PauseActions::rebuildBike = [](Bike*) { ++g_rebuilds; };
        PauseActions::recordPlayerResults = [] { ++g_recorded; };
        // The lambda reads the global when it is called, so a test can change the answer between
        // two calls.
        RaceScreens::applyChampionship = [] { return g_championshipStandings; };
        ScreenStack::SetAlertHandler([](const ScreenStack::Alert&) { return g_answer; });
        PauseActions::pendingPlayer = -1;
        HudFade::Set(1.0f);
        Race::pauseLock = false;
    }
    void TearDown() override {
        ScreenStack::SetAlertHandler(nullptr);
        PauseActions::rebuildBike = PauseActions::RebuildBike;
        PauseActions::recordPlayerResults = PauseActions::RecordPlayerResults;
        RaceScreens::applyChampionship = RaceScreens::ApplyChampionship;
        Bikes::count = savedCount_;
        // The slots point into this fixture's own arrays, which die with the test, so the whole
        // table is written back, not just the first four slots.
        for (i32 i = 0; i < Bikes::kMax; ++i) Bikes::table[i] = savedTable_[i];
        GameSettings::mode.Set(savedMode_);
        GameSettings::scoringMode.Set(savedScoring_);
        GameSettings::tagMode.Set(savedTagMode_);
        RaceClock::phase = savedPhase_;
        PlayerProfiles::Get(0).setupModified = 0;
        UiTest::StopStack();
    }

    // Bike i of the race's table with an entrant of the kind.
    Bike& AddBike(i32 i, i32 kind) {
        Bike& b = bikes_[i];
        Entrant& e = entrants_[i];
        e = Entrant{};
        e.kind = kind;
        e.playerIndex = kind == kEntrantLocalPlayer ? 0 : -1;
        e.controllerIndex = 0;
        e.displayName = "Rider";
        timers_[i].raceTime = 0;
        b.index = i;
        b.entrant = &e;
        b.lapTimer = &timers_[i];
        b.lapLimit = 1;
        b.lapCounter = 0;
        Bikes::table[i] = &b;
        // Adding bike 6 to the first four makes the count 7 and leaves slots 4 and 5 null.
        Bikes::count = std::max(Bikes::count, i + 1);
        return b;
    }
    // Puts the lap counter one past the limit, 2 for the limit of 1 that AddBike sets. The laps
    // down share raceTime with the time, above kLapBitsShift, so the time must fit in the bits
    // below it.
    void Finish(i32 i, u32 time, i32 lapsDown = 0) {
        bikes_[i].lapCounter = i16(bikes_[i].lapLimit + 1);
        timers_[i].raceTime = time | (u32(lapsDown) << LapTimer::kLapBitsShift);
    }

    // The race's table holds pointers into these arrays, so an index given to AddBike or Finish
    // must stay below 22.
    std::array<Bike, 22> bikes_{};
    std::array<Entrant, 22> entrants_{};
    std::array<LapTimer, 22> timers_{};

private:
    u32 savedMode_ = 0, savedScoring_ = 0, savedTagMode_ = 0;
    i32 savedPhase_ = 0;
    i32 savedCount_ = 0;
    Bike* savedTable_[Bikes::kMax] = {};
};

}  // namespace HudTest
