// The arcade rules on hand-made bikes stepped through what they show:
// banking and forfeits, the clock and its lap bonus, the place bonus, kills,
// and the starting time and lap bonus of each circuit.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <vector>

#include "core/shell/game_flags.h"
#include "core/tweak/tweak_kinds.h"
#include "physics/physics_host.h"
#include "race/arcade_points_stand_in.h"
#include "race/state/arcade_rules.h"
#include "race/arcade_setup.h"
#include "race/state/arcade_vars.h"
#include "race/state/entrant.h"
#include "race/state/game_settings.h"
#include "race/state/lap_timer.h"
#include "race/state/race_clock.h"
#include "racers/bike.h"
#include "sound/sample_ids.h"
#include "tests/support/tweak_values_guard.h"

namespace arcade_rules_test {

// Steps the arcade rules with hand-filled views and compares the points, clock and sounds they
// leave. The fixture puts plain functions in the rules' hooks; these capture nothing, so what they
// hear goes into the globals here, which SetUp empties before each test. Make builds a rider, Run
// feeds it one view for a number of steps while advancing the shared race frame, and the Count
// helpers then search the globals. The rules also keep state shared between riders, so
// ResetGlobals has to run before a case that depends on the laps reached so far.
std::vector<u32> g_cues;
struct Heard {
    ArcadeEvent event;
    i32 slot, points;
};
std::vector<Heard> g_heard;
bool g_turbo = false;

// A bike with its entrant, lap timer, arcade record and points display.
struct Rider {
    Entrant entrant;
    LapTimer timer;
    Bike bike;
    // Holds the address of the bike declared above it, so a Rider must stay where it was built.
    // Make therefore hands it out by pointer.
    ArcadeRules rules{&bike};
    ArcadePointsStandIn display;
};

class ArcadeRulesTest : public ::testing::Test {
protected:
    // Gives every test the same start: arcade mode, stunt scoring, circuit 0, medium difficulty
    // and the standard stunt scores. The old hooks are saved before they are replaced, so TearDown
    // can put them back.
    void SetUp() override {
        GameSettings::mode.Set(GameSettings::kModeArcade);
        GameSettings::scoringMode.Set(GameSettings::kScoreStunt);
        GameSettings::aiDifficulty.Set(2);  // the medium factor, 1.0
        GameSettings::track.Set(0);
        for (i32 i = 0; i < GameSettings::kStuntScoreCount; ++i) {
            GameSettings::stuntScores[i].Set(ArcadeSetup::kStuntScores[i]);
        }
        Game::flags = 0;
        RaceClock::frame = 0;
        ArcadeRules::ResetGlobals();
        g_cues.clear();
        g_heard.clear();
        g_turbo = false;
        savedCue_ = ArcadeRules::playCue;
        savedSwitches_ = PhysicsHost::switches;
        ArcadeRules::playCue = [](u32 id) { g_cues.push_back(id); };
        ArcadeRules::listener = [](const Bike*, ArcadeEvent e, i32 slot, i32 points) {
            g_heard.push_back({e, slot, points});
        };
        // Reads g_turbo at each call, so a test can switch the cheat on or off after SetUp.
        PhysicsHost::switches.turbo = [] { return g_turbo; };
    }
    void TearDown() override {
        ArcadeRules::playCue = savedCue_;
        ArcadeRules::listener = nullptr;
        PhysicsHost::switches = savedSwitches_;
        Game::flags = 0;
        RaceClock::frame = 0;
    }

    // A rider of the entrant kind, on lap 1 with 6000 frames on the clock;
    // a local player's has a points display.
    std::unique_ptr<Rider> Make(i32 kind = kEntrantLocalPlayer) {
        // The bike gets its entrant and timer before Reset runs, and the display is attached only
        // afterwards. All the pointers lead to members of the same Rider, so they live exactly as
        // long as it does.
        auto r = std::make_unique<Rider>();
        r->entrant.kind = kind;
        r->bike.entrant = &r->entrant;
        r->bike.lapTimer = &r->timer;
        r->timer.section = 0;
        r->timer.endFrame = 6000;
        r->rules.Reset();
        if (kind == kEntrantLocalPlayer) r->rules.display = &r->display;
        return r;
    }
    static ArcadeView Riding(i32 lap = 1) {
        ArcadeView v;
        v.player = true;
        v.lap = lap;
        return v;
    }
    // n steps of the view, the race frame moving on.
    static void Run(Rider& r, const ArcadeView& v, i32 n) {
        // Update sees the frame before it is advanced: n steps from frame f see f to f + n - 1,
        // and the clock is left at f + n. The frame is shared, so stepping one rider also moves
        // time on for the others.
        for (i32 i = 0; i < n; ++i) {
            r.rules.Update(v);
            ++RaceClock::frame;
        }
    }
    static i32 Count(ArcadeEvent e) {
        i32 n = 0;
        for (const Heard& h : g_heard) n += h.event == e ? 1 : 0;
        return n;
    }
    // Sample ids are cast to u32 by the callers so that this overload is chosen and not the one
    // for events.
    static i32 Count(u32 cue) {
        i32 n = 0;
        for (u32 c : g_cues) n += c == cue ? 1 : 0;
        return n;
    }

    // Built with the fixture, so it is in place before SetUp changes a setting and is destroyed
    // only after TearDown.
    TestSupport::TweakValuesGuard guard_{"game/", "arcade/", "cheats/"};
    void (*savedCue_)(u32) = nullptr;
    PhysicsHost::Switches savedSwitches_{};
};

// A wheelie earns 10 points a step at medium difficulty, and its points stay pending until the
// bike has gone 60 steps without one; the 61st banks them. In the combo case two wheelies of 20
// steps with 30 plain steps between give 200 + 200 = 400 and a combo of 1. A fall during the wait
// moves the pending points to lost.
TEST_F(ArcadeRulesTest, BankingAndForfeitsThroughTheSteps) {
    ArcadeView wheelie = Riding();
    wheelie.wheelie = true;
    ArcadeView down = Riding();
    down.down = down.crashed = true;
    ArcadeView nextSection = Riding();
    nextSection.section = 1;
    ArcadeView sectionAfter = Riding();
    sectionAfter.section = 2;
    const ArcadeView plain = Riding();
    struct Step {
        ArcadeView view;
        i32 n;
    };
    struct Case {
        const char* name;
        bool alwaysClean;
        std::vector<Step> steps;
        i32 slot;
        i32 banked, lost, pending, combo;
        // Counts display calls, not lost points: a fall that ends a clean section makes one such
        // call with nothing lost and no forfeit event.
        i32 shownForfeit;  // Update calls of the slot on the display
        i32 banks, forfeits;
    };
    const Case kCases[] = {
        {"a fall while a wheelie is pending loses it",
         false, {{wheelie, 30}, {plain, 10}, {down, 1}}, ArcadeRules::kWheelie, 0, 300, 0, 0, 1, 0, 1},
        {"restarted within the wait the wheelie keeps its points and counts a combo",
         false, {{wheelie, 20}, {plain, 30}, {wheelie, 20}, {plain, 60}}, ArcadeRules::kWheelie, 0, 0, 400, 1, 0, 0, 0},
        {"... and banks them together after the wait",
         false, {{wheelie, 20}, {plain, 30}, {wheelie, 20}, {plain, 61}}, ArcadeRules::kWheelie, 400, 0, 0, 1, 0, 1, 0},
        {"an ended wheelie waits the whole wait",
         false, {{wheelie, 10}, {plain, 60}}, ArcadeRules::kWheelie, 0, 0, 100, 0, 0, 0, 0},
        {"an ended wheelie banks after the wait",
         false, {{wheelie, 10}, {plain, 61}}, ArcadeRules::kWheelie, 100, 0, 0, 0, 0, 1, 0},
        {"a fall ends the clean section: the next section earns nothing",
         false, {{down, 1}, {nextSection, 1}}, ArcadeRules::kClean, 0, 0, 0, 0, 1, 0, 0},
        {"kept clean through a fall, the next section earns its bonus",
         true, {{down, 1}, {nextSection, 1}}, ArcadeRules::kClean, 0, 0, 500, 0, 0, 0, 0},
        {"a clean section banks and raises the next one's bonus",
         false, {{nextSection, 1}, {nextSection, 61}, {sectionAfter, 1}}, ArcadeRules::kClean, 500, 0, 750, 0, 0, 1,
         0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ArcadeVars::forceAlwaysClean.Set(c.alwaysClean);
        g_heard.clear();
        // Each case starts at frame 0 because Make sets the limit at frame 6000; the longest case
        // takes 131 steps, so time never runs out here.
        RaceClock::frame = 0;
        auto r = Make();
        for (const Step& s : c.steps) Run(*r, s.view, s.n);
        EXPECT_EQ(r->rules.banked[c.slot], c.banked);
        EXPECT_EQ(r->rules.lost[c.slot], c.lost);
        // Pending points are kept as a float and cut to a whole number for the comparison.
        EXPECT_EQ(i32(r->rules.pending[c.slot]), c.pending);
        EXPECT_EQ(r->rules.combo, c.combo);
        EXPECT_EQ(r->display.calls[ArcadePointsStandIn::kUpdate][c.slot], c.shownForfeit);
        EXPECT_EQ(Count(ArcadeEvent::kBank), c.banks);
        EXPECT_EQ(Count(ArcadeEvent::kForfeit), c.forfeits);
        // Only the slot under test banks anything in these cases, so the rider's total and the
        // score copied to the bike must both equal it.
        EXPECT_EQ(r->rules.total, c.banked);
        EXPECT_EQ(r->bike.arcadeScore, c.banked);
        if (c.lost > 0) {
            EXPECT_EQ(r->display.last[ArcadePointsStandIn::kUpdate][c.slot], c.lost) << "shown as forfeited";
        }
    }
}

TEST_F(ArcadeRulesTest, RunningOutOfTimeClearsTheScoreAndSoundsOnce) {
    auto r = Make();
    ArcadeView wheelie = Riding();
    wheelie.wheelie = true;
    Run(*r, wheelie, 10);
    Run(*r, Riding(), 61);
    ASSERT_EQ(r->rules.banked[ArcadeRules::kWheelie], 100);
    // The clock stands at 71 after the 10 + 61 steps, so the limit becomes 76. The next five steps
    // see frames 71 to 75, and the step after them is the first to see the limit.
    r->timer.endFrame = RaceClock::frame + 5;
    Run(*r, Riding(), 5);
    EXPECT_FALSE(r->rules.TimeIsUp()) << "the limit not yet reached";
    Run(*r, Riding(), 30);
    EXPECT_TRUE(r->rules.TimeIsUp());
    EXPECT_EQ(r->rules.total, 0);
    EXPECT_EQ(r->rules.banked[ArcadeRules::kWheelie], 0);
    // This slot holds a mark that time ran out, not points: it is 1 while the total is 0.
    EXPECT_EQ(r->rules.banked[ArcadeRules::kTimeUp], 1);
    EXPECT_EQ(r->display.calls[ArcadePointsStandIn::kAdd][ArcadeRules::kTimeUp], 1);
    EXPECT_EQ(r->display.last[ArcadePointsStandIn::kAdd][ArcadeRules::kTimeUp], 1);
    EXPECT_EQ(Count(u32(kSampleTimeFail)), 1) << "once, as the time runs out, not on every step after";
    EXPECT_EQ(Count(ArcadeEvent::kTimeUp), 1);
}

TEST_F(ArcadeRulesTest, TheLapBonusGoesToThePlayerFirstOnTheLap) {
    // TimeBonus gives seconds while the timer counts frames, 60 to the second: 76 seconds are 4560
    // frames, and the turbo cheat leaves 2280.
    const i32 bonus = ArcadeRules::TimeBonus(0) * 60;
    ASSERT_EQ(bonus, 76 * 60) << "(146 + 6) x 50 / 100 seconds";
    struct Case {
        const char* name;
        i32 kind;
        bool turbo;
        bool anotherFirst;  // a player reached lap 2 before
        i32 added;
        i32 cues;
    };
    const Case kCases[] = {
        {"a player first on lap 2", kEntrantLocalPlayer, false, false, bonus, 1},
        {"under the turbo cheat, half", kEntrantLocalPlayer, true, false, bonus / 2, 1},
        {"a second player later gets nothing", kEntrantLocalPlayer, false, true, 0, 0},
        {"a computer rider never", kEntrantComputer, false, false, 0, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // The highest lap that has earned a bonus is shared by all riders, so without this reset
        // the first case would use up lap 2 for the cases after it.
        ArcadeRules::ResetGlobals();
        g_cues.clear();
        g_turbo = c.turbo;
        RaceClock::frame = 100;
        auto first = Make();
        auto r = Make(c.kind);
        if (c.anotherFirst) {
            Run(*first, Riding(1), 1);
            Run(*first, Riding(2), 1);
            // Drops the sound of the other player's bonus, so that only cues caused by the rider
            // under test are counted.
            g_cues.clear();
        }
        const i32 before = r->timer.endFrame;
        ArcadeView lap1 = Riding(1), lap2 = Riding(2);
        lap1.player = lap2.player = c.kind != kEntrantComputer;
        // Lap 1 is stepped first so that the next step is the one that enters lap 2.
        Run(*r, lap1, 1);
        Run(*r, lap2, 1);
        EXPECT_EQ(r->timer.endFrame - before, c.added);
        EXPECT_EQ(Count(u32(kSampleTimePass)), c.cues);
        // Starts at 1 after the reset, and a computer rider reaching lap 2 leaves it there.
        EXPECT_EQ(ArcadeRules::HighestBonusLap(), c.kind == kEntrantComputer ? 1 : 2);
    }
}

TEST_F(ArcadeRulesTest, AfterTimeUpALapBonusRestartsTheClockFromNow) {
    ArcadeRules::ResetGlobals();
    auto r = Make(kEntrantRemoteHuman);  // no display: the lap is not held back
    r->timer.endFrame = 50;
    RaceClock::frame = 40;
    // Twenty steps from frame 40 pass the limit of 50 and leave the clock at 60. The bonus counts
    // from there, giving 60 + 4560 = 4620; added to the old limit it would give 4610.
    Run(*r, Riding(1), 20);
    ASSERT_TRUE(r->rules.TimeIsUp());
    Run(*r, Riding(2), 1);
    EXPECT_FALSE(r->rules.TimeIsUp());
    EXPECT_EQ(r->timer.endFrame, 60 + ArcadeRules::TimeBonus(0) * 60);
}

TEST_F(ArcadeRulesTest, ThePlaceBonus) {
    struct Case {
        const char* name;
        // Places count from 0, so 8 is ninth, the last place that earns a bonus; -1 means no
        // place.
        i32 place;
        bool timeUp;
        i32 banked;
    };
    const Case kCases[] = {
        {"first", 0, false, 50000}, {"fifth", 4, false, 5000},      {"ninth", 8, false, 1000},
        {"tenth: none", 9, false, 0}, {"no place: none", -1, false, 0}, {"first after time up: none", 0, true, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        auto r = Make();
        // Marks time as already run out without stepping the clock to its limit.
        r->rules.pending[ArcadeRules::kTimeUp] = c.timeUp ? 1.0f : 0.0f;
        ArcadeView finished = Riding(4);
        finished.finished = true;
        finished.position = c.place;
        // Puts the record on the lap the view shows, so the finishing step is not a change of lap
        // as well.
        r->rules.lastLap = 4;
        r->rules.Update(finished);
        EXPECT_EQ(r->rules.banked[ArcadeRules::kPlace], c.banked);
        // Finishing can bank clean-section points too, so they are allowed for in the total unless
        // time was up.
        EXPECT_EQ(r->rules.total, c.banked + (c.timeUp ? 0 : r->rules.banked[ArcadeRules::kClean]));
    }
}

TEST_F(ArcadeRulesTest, KillsCountWithinTheHold) {
    struct Case {
        const char* name;
        bool victimDownAlready;
        // Steps of the hitter after the crash is noted, the last being the one on which the victim
        // is seen down: a fall on step 119 still counts, one on step 120 does not.
        i32 stepsToFall;
        i32 pending;
    };
    const Case kCases[] = {
        {"the victim falls at once", false, 1, 2500},
        {"the victim falls on the last step of the hold", false, 119, 2500},
        {"the victim falls after the hold", false, 120, 0},
        {"a victim already down is not noted", true, 1, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        auto hitter = Make();
        auto victim = Make(kEntrantComputer);
        victim->bike.crashCount = c.victimDownAlready ? 10 : 0;
        hitter->rules.NoteCrash(&victim->bike);
        EXPECT_EQ(hitter->rules.victim, c.victimDownAlready ? nullptr : &victim->bike);
        // Stands the victim up again, so in the last case a new fall follows and still earns
        // nothing, because the crash was never noted.
        victim->bike.crashCount = 0;
        Run(*hitter, Riding(), c.stepsToFall - 1);
        victim->bike.crashCount = 1;
        Run(*hitter, Riding(), 1);
        EXPECT_EQ(i32(hitter->rules.pending[ArcadeRules::kKill]), c.pending);
    }
}

TEST_F(ArcadeRulesTest, StartingTimeAndLapBonusByCircuitDifficultyAndScale) {
    struct Case {
        const char* name;
        i32 circuit;
        u32 mode;
        u32 difficulty;
        i32 scale;
        i32 initial, bonus;
    };
    const u32 arcade = GameSettings::kModeArcade, quick = GameSettings::kModeQuickRace;
    const Case kCases[] = {
        {"first circuit, medium", 0, arcade, 2, 50, 152, 76},
        {"the training track, easy", 16, arcade, 1, 50, 112, 56},
        {"legend takes four seconds", 8, arcade, 4, 50, 85, 42},
        {"no difficulty time outside the arcade", 8, quick, 4, 50, 89, 44},
        {"a negative scale truncates toward zero", 3, arcade, 3, -33, 104, -34},
        {"the largest scale holds", 0, arcade, 2, INT_MAX, 152, INT_MAX},
        {"the smallest scale holds", 0, arcade, 2, INT_MIN, 152, INT_MIN},
        {"no such circuit", 17, arcade, 2, 50, 0, 0},
        {"no circuit", -1, arcade, 2, 50, 0, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        GameSettings::mode.Set(c.mode);
        GameSettings::aiDifficulty.Set(c.difficulty);
        // Entry 10 of the stunt scores is the percentage that turns the starting time into the lap
        // bonus.
        GameSettings::stuntScores[10].Set(c.scale);
        EXPECT_EQ(ArcadeRules::InitialTime(c.circuit), c.initial);
        EXPECT_EQ(ArcadeRules::TimeBonus(c.circuit), c.bonus);
    }
}

TEST_F(ArcadeRulesTest, TheArcadeSetUpRunsAgainstTheCircuitsClock) {
    // Starts outside the arcade so that Apply has to change the mode itself.
    GameSettings::mode.Set(GameSettings::kModeQuickRace);
    GameSettings::track.Set(8);
    GameSettings::aiDifficulty.Set(4);
    ArcadeSetup::Apply();
    EXPECT_EQ(GameSettings::mode.Get(), u32(GameSettings::kModeArcade));
    EXPECT_EQ(GameSettings::scoringMode.Get(), u32(GameSettings::kScoreStunt));
    EXPECT_EQ(GameSettings::raceEnd.Get(), u32(GameSettings::kEndLapCount));
    // 85 is the arcade time for this circuit and difficulty; quick race would give 89, so the
    // limit must be worked out with the arcade mode already set.
    EXPECT_EQ(GameSettings::timeLimit.Get(), 85);
    ArcadeRules::ResetGlobals();
    EXPECT_FLOAT_EQ(ArcadeRules::Factor(), 1.6f);
}

}  // namespace arcade_rules_test
