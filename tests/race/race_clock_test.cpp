// The race clock as tables: the start phases the switches leave, the
// catch-up to a network peer, and the finish by the kinds of the bikes still
// racing.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "core/tweak/tweak_kinds.h"
#include "race/state/entrant.h"
#include "race/state/game_settings.h"
#include "race/state/race_clock.h"
#include "racers/bike.h"
#include "racers/bikes.h"
#include "tests/support/log_capture.h"
#include "tests/support/tweak_values_guard.h"

namespace race_clock_test {

using namespace RaceClock;

class RaceClockTest : public ::testing::Test {
protected:
    void Switches(bool grid, bool umbrella, bool spin, bool lights) {
        GameSettings::phaseDemoLap.Set(false);
        GameSettings::phaseStartingGrid.Set(grid);
        GameSettings::phaseUmbrellaGirls.Set(umbrella);
        GameSettings::phaseSpinCamera.Set(spin);
        GameSettings::phaseStartingLights.Set(lights);
    }
    void TearDown() override {
        for (Bike*& b : Bikes::table) b = nullptr;
        Bikes::count = 0;
    }
    TestSupport::TweakValuesGuard guard_{"game/"};
};

TEST_F(RaceClockTest, ThePhasesTheSwitchesLeave) {
    GameSettings::mode.Set(GameSettings::kModeQuickRace);
    struct Case {
        const char* name;
        bool grid, umbrella, spin, lights;
        i32 firstPhase;
        std::vector<i32> phasesAfter;  // one a tick, up to the race
        i32 frameAtRace;
    };
    std::vector<i32> umbrellaThenLights(179, kUmbrellaGirls);
    umbrellaThenLights.push_back(kStartingLights);
    std::vector<i32> spinThenRace(179, kSpinCamera);
    spinThenRace.push_back(kRacing);
    const Case kCases[] = {
        {"every phase off", false, false, false, false, kRacing, {}, 0},
        {"the lights alone", false, false, false, true, kStartingLights, {}, 0},
        {"umbrella girls, then the lights", false, true, false, true, kUmbrellaGirls, umbrellaThenLights, 0},
        {"the spin camera without the lights", false, false, true, false, kSpinCamera, spinThenRace, 0},
    };
    for (const Case& c : kCases) {
        Switches(c.grid, c.umbrella, c.spin, c.lights);
        Reset();
        EXPECT_EQ(phase, c.firstPhase) << c.name;
        for (size_t t = 0; t < c.phasesAfter.size(); ++t) {
            Tick();
            ASSERT_EQ(phase, c.phasesAfter[t]) << c.name << ", tick " << t + 1;
        }
        if (phase == kRacing) {
            EXPECT_EQ(frame, c.frameAtRace) << c.name;
        }
        if (phase == kStartingLights) {
            EXPECT_EQ(frame, -kLightsFrames) << c.name;
        }
    }
}

TEST_F(RaceClockTest, EachPhaseIsLoggedWithTheFrameItBegan) {
    // Before the lights the frame counts up from the unset value: those
    // phases say how far into the start they began (the log once read
    // "phase 3 at frame -2147483196").
    Switches(false, true, true, true);
    TestSupport::LogCapture log;
    Reset();
    while (phase != kRacing) Tick();
    const std::string& text = TestSupport::LogCapture::Text();
    for (const char* line : {"Race: phase 3 at start frame 0\n", "Race: phase 4 at start frame 180\n",
                             "Race: phase 5 at frame -180\n", "Race: phase 6 at frame 0\n"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line << text;
    }
    EXPECT_EQ(text.find("at frame -2"), std::string::npos) << text;
}

TEST_F(RaceClockTest, TheLightsCountDownToTheStartAtFrameZero) {
    Switches(false, false, false, true);
    Reset();
    for (i32 t = 0; t < kLightsFrames - 1; ++t) Tick();
    EXPECT_EQ(phase, kStartingLights);
    EXPECT_EQ(frame, -1);
    Tick();
    EXPECT_EQ(phase, kRacing);
    EXPECT_EQ(frame, 0);
}

TEST_F(RaceClockTest, TheStartingGridWaitsForItsScreenButIsTimedInADemoRace) {
    Switches(true, false, false, false);
    GameSettings::mode.Set(GameSettings::kModeQuickRace);
    Reset();
    EXPECT_EQ(phase, kStartingGrid);
    for (i32 t = 0; t < 1000; ++t) Tick();
    EXPECT_EQ(phase, kStartingGrid) << "the grid screen ends it";
    GameSettings::mode.Set(GameSettings::kModeDemo);
    Reset();
    for (i32 t = 0; t < kTimedPhaseFrames; ++t) Tick();
    EXPECT_EQ(phase, kRacing);
}

// The frame after ticks with a peer's frame standing at remote, from start.
struct CatchUpCase {
    const char* name;
    i32 start;
    i32 remote;
    i32 ticks;
    i32 expected;
    i32 jumped;  // the frames past 0 the clock jumped to the peer's, not ran
};

TEST_F(RaceClockTest, CatchingUpWithAPeer) {
    Switches(false, false, false, false);
    const CatchUpCase kCases[] = {
        {"4 ahead: two frames a tick, caught up, not jumped", 100, 104, 1, 102, 0},
        {"still 2 ahead: one frame", 100, 104, 2, 103, 0},
        {"within 3: one frame a tick", 100, 103, 3, 103, 0},
        {"61 ahead once caught up: the frame jumps to the peer's", 100, 163, 1, 163, 62},
        {"60 ahead once caught up: two frames", 100, 162, 1, 102, 0},
        {"-1 with a peer at 3: frame 0 is taken, not passed", -1, 3, 1, 0, 0},
        {"in the lights with a peer racing far ahead: to 0, not past", -100, 10, 1, 0, 0},
        {"behind the peer: nothing more", 100, 50, 1, 101, 0},
        {"no peer", 100, kUnset, 1, 101, 0},
        {"a peer more than ten minutes ahead is not believed", 100, 101 + kFarthestRemoteLead + 1, 1, 101, 0},
        {"ten minutes ahead is believed", 100, 101 + kFarthestRemoteLead, 1, 101 + kFarthestRemoteLead,
         kFarthestRemoteLead},
        {"one value does not end the race", 100, INT_MAX, 1, 101, 0},
    };
    for (const CatchUpCase& c : kCases) {
        Reset();
        frame = c.start;
        remoteFrame = c.remote;
        for (i32 t = 0; t < c.ticks; ++t) Tick();
        EXPECT_EQ(frame, c.expected) << c.name;
        EXPECT_EQ(jumpedFrames, c.jumped) << c.name;
    }
}

// Real time in sixtieths of a second against a peer whose clock keeps it
// (its states go every second frame and arrive three frames later): a
// machine that manages 45 steps a second for a minute keeps up with the
// peer by the catch-up and is charged nothing; one stopped for ten seconds
// jumps to the peer's frame and is charged the frames it jumped.
TEST_F(RaceClockTest, AStallIsChargedASlowStepRateIsNot) {
    Switches(false, false, false, false);
    struct Case {
        const char* name;
        i32 stepsPerSecond;
        i32 stopFrom, stopFor;  // real frames without a step
        i32 jumpedAtLeast, jumpedAtMost;
    };
    const Case cases[] = {
        {"45 steps a second for a minute", 45, 0, 0, 0, 0},
        {"30 steps a second for a minute", 30, 0, 0, 0, 0},
        {"60 steps a second, stopped ten seconds", 60, 1200, 600, 590, 610},
        {"45 steps a second, stopped ten seconds", 45, 1200, 600, 590, 610},
    };
    constexpr i32 kMinute = 3600, kLatency = 3;
    for (const Case& c : cases) {
        Reset();
        ASSERT_EQ(frame, 0);
        i32 steps = 0, running = 0, furthestBehind = 0;
        for (i32 t = 1; t <= kMinute; ++t) {
            const i32 sent = t - kLatency;
            remoteFrame = sent > 0 ? sent - sent % 2 : kUnset;
            if (t > c.stopFrom && t <= c.stopFrom + c.stopFor) continue;
            // The steps the time it ran has given this machine (the time
            // it stood still is lost, as the main loop drops it).
            ++running;
            while (steps < running * c.stepsPerSecond / 60) {
                Tick();
                ++steps;
            }
            if (t > c.stopFrom + c.stopFor + 60) furthestBehind = std::max(furthestBehind, t - frame);
        }
        EXPECT_GE(jumpedFrames, c.jumpedAtLeast) << c.name;
        EXPECT_LE(jumpedFrames, c.jumpedAtMost) << c.name;
        EXPECT_LE(furthestBehind, kLatency + 6) << c.name << ": the clock keeps up with the peer's";
    }
}

TEST_F(RaceClockTest, ALightsCountdownBehindARacingPeerTakesFrameZero) {
    Switches(false, false, false, true);
    Reset();
    frame = -50;
    remoteFrame = 10;
    std::vector<i32> frames;
    while (frame < 0) {
        Tick();
        frames.push_back(frame);
    }
    EXPECT_EQ(frames.back(), 0) << "the first frame of the race is 0";
    EXPECT_LT(frames.size(), 50u) << "two frames a tick";
}

TEST_F(RaceClockTest, TheTickIsSafeAtTheEndsOfTheFrameRange) {
    Switches(false, false, false, false);
    Reset();
    frame = INT_MAX;
    remoteFrame = INT_MAX;
    Tick();  // no overflow: the frame counts on past the end
    EXPECT_EQ(frame, INT_MIN);
    frame = INT_MAX - 1;
    remoteFrame = INT_MIN + 5;  // wrapped, so behind
    Tick();
    EXPECT_EQ(frame, INT_MAX);
}

// Bikes without bodies, for the finish: their entrant's kind and whether
// they have passed the lap limit.
struct FinishCase {
    const char* name;
    std::vector<std::pair<i32, bool>> bikes;
    i32 phase;
};

TEST_F(RaceClockTest, TheFinishByTheKindsStillRacing) {
    const FinishCase kCases[] = {
        {"no bikes", {}, kAllFinished},
        {"nobody finished", {{kEntrantLocalPlayer, false}, {kEntrantComputer, false}}, kRacing},
        {"a computer rider finished, a local player races", {{kEntrantLocalPlayer, false}, {kEntrantComputer, true}},
         kSomeFinished},
        {"the local players finished, a remote one races",
         {{kEntrantLocalPlayer, true}, {kEntrantRemoteHuman, false}, {kEntrantComputer, false}}, kLocalsFinished},
        {"every human finished", {{kEntrantLocalPlayer, true}, {kEntrantRemoteHuman, true}, {kEntrantComputer, false}},
         kHumansFinished},
        {"computer riders only, one finished", {{kEntrantComputer, true}, {kEntrantComputer, false}}, kHumansFinished},
        {"everybody finished", {{kEntrantLocalPlayer, true}, {kEntrantComputer, true}}, kAllFinished},
    };
    for (const FinishCase& c : kCases) {
        std::vector<Entrant> entrants(c.bikes.size());
        std::vector<Bike> bikes(c.bikes.size());
        for (Bike*& b : Bikes::table) b = nullptr;
        for (size_t i = 0; i < c.bikes.size(); ++i) {
            entrants[i].kind = c.bikes[i].first;
            bikes[i].entrant = &entrants[i];
            bikes[i].lapLimit = 3;
            bikes[i].lapCounter = c.bikes[i].second ? 4 : 3;
            Bikes::table[i] = &bikes[i];
        }
        Bikes::count = i32(c.bikes.size());
        EXPECT_EQ(FinishPhase(), c.phase) << c.name;
        Switches(false, false, false, false);
        Reset();
        Tick();
        EXPECT_EQ(phase, c.phase) << c.name << ": the tick";
        for (Bike*& b : Bikes::table) b = nullptr;
        Bikes::count = 0;
    }
}

}  // namespace race_clock_test
