// The challenge and its requirements over synthetic steps: the course
// tests only its current box, the countdown and its penalties, the reports
// and the state flags.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bike/bike_body.h"
#include "career/challenge.h"
#include "career/challenges/box_files.h"
#include "career/challenges/box_sequence.h"
#include "career/challenges/challenge_vars.h"
#include "career/challenges/requirements.h"
#include "core/text/text_ids.h"
#include "physics/contact.h"
#include "physics/instance_hooks.h"
#include "race/state/entrant.h"
#include "race/state/game_settings.h"
#include "race/state/race_end_settings.h"
#include "racers/bike.h"
#include "racers/bikes.h"

namespace challenge_object_test {

// Drives a challenge by hand, one Tick for each sixtieth of a second, with no bikes simulated and
// no sounds played. The fixture puts its own functions into the two hooks the challenge calls, so
// a bike stays where PlayerAt puts it and the cues land in g_cues. A test builds the requirements,
// edits bike 0, runs some steps and then reads the flags, the reason, the clock or the cues.
// Hooks, settings and cue list are global and shared by the tests, so SetUp prepares them anew.
std::vector<u32> g_cues;

// The challenge is a new object for each test, because gtest constructs the fixture again every
// time. The saved pointers hold the hooks found at SetUp, which TearDown must put back for other
// suites in the same program.
class ChallengeTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedRead = Challenges::readBikes;
        savedCue = Challenges::playCue;
        Challenges::readBikes = [](Challenge&) {};
        // The hook is a plain function pointer, so the lambda can capture nothing and records
        // through a global.
        Challenges::playCue = [](u32 sample) { g_cues.push_back(sample); };
        g_cues.clear();
        ChallengeVars::ResetSettings();
        // Ten seconds are 600 steps and the grace of two seconds is 120 steps; the step counts in
        // the tests are worked out from these two values.
        ChallengeVars::timeLimit.Set(10.0f);
        ChallengeVars::hitGrace.Set(2.0f);
    }
    void TearDown() override {
        Challenges::readBikes = savedRead;
        Challenges::playCue = savedCue;
        // Settings outlive the fixture, so values left here would carry over into whatever runs
        // next.
        ChallengeVars::timeLimit.Set(-1.0f);
        ChallengeVars::instancePenalty.Set(0.0f);
        ChallengeVars::timed.Set(false);
    }

    // The countdown, the course of the records and the object hits.
    void Build(const std::vector<BoxFiles::BoxRecord>& boxes, const std::vector<BoxFiles::ArrowRecord>& arrows = {}) {
        // The countdown and the object hits are stored in fields of the challenge as well as added
        // to it, since the tests read the clock and report hits through those fields.
        challenge.countdown = new CountdownRequirement(challenge);
        challenge.Add(challenge.countdown);
        course = new BoxSequenceRequirement(challenge, boxes, arrows);
        challenge.Add(course);
        challenge.objectHit = new ObjectHitRequirement(challenge);
        challenge.Add(challenge.objectHit);
        challenge.Add(new NoCrashRequirement(challenge));
        challenge.Add(new OffTrackClockRequirement(challenge));
        // Reset comes last so that it reaches the requirements just added. A test that adds
        // another one afterwards has to call it again.
        challenge.Reset();
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) challenge.Tick();
    }
    void PlayerAt(f32 z) { challenge.bikes[0].position = Vec3(0, 0, z); }

    Challenge challenge;
    BoxSequenceRequirement* course = nullptr;
    void (*savedRead)(Challenge&) = nullptr;
    void (*savedCue)(u32) = nullptr;
};

// A gate reaches two units either way from its z, and with its centre at height 2 and a half
// height of 3 it covers heights -1 to 5, so a player put down at height 0 is inside. Gates 20
// apart do not overlap, so one position meets one box at most. An arrow of 0 leaves the parameter
// out.
BoxFiles::BoxRecord Gate(const char* kind, f32 z, int arrow = 0) {
    BoxFiles::BoxRecord r;
    std::snprintf(r.kind, sizeof r.kind, "%s", kind);
    r.centre = Vec3(0, 2, z);
    r.half = Vec3(5, 3, 2);
    if (arrow) r.AddParam("arrow", std::to_string(arrow).c_str());
    return r;
}

BoxFiles::ArrowRecord Pointer(int number) {
    BoxFiles::ArrowRecord a;
    std::snprintf(a.kind, sizeof a.kind, "down");
    a.number = number;
    return a;
}

TEST_F(ChallengeTest, OnlyTheCurrentBoxIsTested) {
    Build({Gate("enter", 20), Gate("enter", 40), Gate("enter", 60)});
    PlayerAt(40);
    Steps(3);
    EXPECT_EQ(course->current, 0) << "passing through a later box first does nothing";
    PlayerAt(20);
    Steps(1);
    EXPECT_EQ(course->current, 1);
    // The second box is current now, so a jump ahead to the third is ignored as well.
    PlayerAt(60);
    Steps(1);
    EXPECT_EQ(course->current, 1);
    PlayerAt(40);
    Steps(1);
    PlayerAt(60);
    Steps(1);
    EXPECT_EQ(challenge.flags, Challenge::kSucceededFlags);
    // The whole list is compared: passing these boxes, which name no arrow, makes no sound, and
    // the success is heard once.
    EXPECT_EQ(g_cues, std::vector<u32>{Challenge::kSucceedCue});
}

TEST_F(ChallengeTest, AChangeOfArrowBetweenBoxesIsHeard) {
    Build({Gate("enter", 20, 1), Gate("enter", 40, 1), Gate("enter", 60, 2)}, {Pointer(1), Pointer(2)});
    EXPECT_EQ(course->CurrentArrow(), course->FindArrow(1));
    PlayerAt(20);
    Steps(1);
    EXPECT_TRUE(g_cues.empty()) << "the same arrow";
    PlayerAt(40);
    Steps(1);
    // The first two boxes share arrow 1 and the third has arrow 2, so the cue comes on passing the
    // second box.
    EXPECT_EQ(g_cues, std::vector<u32>{TriggerBox::kStuntCue});
    EXPECT_EQ(course->CurrentArrow(), course->FindArrow(2));
}

TEST_F(ChallengeTest, AnEmptyCourseSucceedsAtItsFirstUpdate) {
    // With no boxes there is no current one to test, so the course has to count as finished before
    // it looks for one.
    Build({});
    Steps(1);
    EXPECT_EQ(challenge.flags, Challenge::kSucceededFlags);
}

TEST_F(ChallengeTest, TheCountdownFailsTheChallengeOnceTimedAndBelowZero) {
    Build({Gate("start_timer", 0), Gate("enter", 100)});
    // The player stands outside the start gate, which begins at z -2, and the clock is running
    // within two steps all the same.
    PlayerAt(-10);
    Steps(2);
    ASSERT_TRUE(challenge.countdown->running);
    EXPECT_EQ(GameSettings::timeLimit.Get(), 10) << "9.98 seconds show as 10";
    EXPECT_EQ(challenge.countdown->ShownSeconds(), 10);
    // This makes 600 steps, of which 599 were counted: 10 - 599/60 is about 0.017, still above
    // zero, and the display rounds it up to 1.
    Steps(598);
    EXPECT_EQ(challenge.flags, 0u);
    EXPECT_EQ(challenge.countdown->ShownSeconds(), 1);
    // The next step brings the clock to about zero and the one after takes it below; the third
    // leaves room for rounding in the repeated subtraction.
    Steps(3);
    EXPECT_EQ(challenge.flags, Challenge::kFailedFlags);
    EXPECT_EQ(challenge.reason, TextIds::kChallengeOutOfTime);
    EXPECT_EQ(g_cues.back(), Challenge::kFailCue);
    // An ended challenge is no longer updated.
    const f32 left = challenge.countdown->remaining;
    Steps(10);
    EXPECT_EQ(challenge.countdown->remaining, left);
}

TEST_F(ChallengeTest, UntimedTheCountdownRunsBelowZero) {
    Build({Gate("start_timer", 0), Gate("enter", 100)});
    ChallengeVars::timed.Set(false);
    PlayerAt(-10);
    // Nearly 11.7 seconds are counted from 10, which leaves about -1.65, far beyond the point
    // where a timed challenge fails.
    Steps(700);
    EXPECT_LT(challenge.countdown->remaining, -1.0f);
    EXPECT_EQ(challenge.flags, 0u);
}

TEST_F(ChallengeTest, OffTheTrackTheClockRunsDouble) {
    Build({Gate("start_timer", 0), Gate("enter", 100)});
    PlayerAt(-10);
    challenge.bikes[0].surface[0] = 4;  // grass
    // Sixty steps on grass cost about two seconds in place of one. The tolerance of 0.05 is three
    // steps' worth and takes up the step in which the clock starts.
    Steps(60);
    EXPECT_NEAR(challenge.countdown->remaining, 8.0f, 0.05f);
    challenge.bikes[0].surface[0] = 6;  // a kerb is track
    Steps(60);
    EXPECT_NEAR(challenge.countdown->remaining, 7.0f, 0.05f);
}

TEST_F(ChallengeTest, PenaltiesKeepWholeSecondsAndTheGraceRestartsOnEveryHit) {
    Build({Gate("start_timer", 0), Gate("enter", 100)});
    PlayerAt(-10);
    Steps(1);
    // The rows share one clock and one grace, so their order matters and each wait counts from the
    // row before. The fourth row hits 162 steps after the paid hit, past the 120 of the grace, but
    // only 101 steps after the free one, which is why it costs nothing.
    const struct {
        f32 penalty;
        int wait;          // steps before the hit
        bool player;
        f32 cost;          // seconds the hit costs
        const char* what;
    } cases[] = {
        {0.5f, 0, true, 0.0f, "half a second never costs time"},
        {2.0f, 130, true, 2.0f, "a hit after the grace costs its seconds"},
        {2.0f, 60, true, 0.0f, "a hit in the grace costs nothing"},
        {2.0f, 100, true, 0.0f, "the grace restarted with the free hit"},
        {2.0f, 130, false, 0.0f, "another bike's hit does not count"},
        {2.0f, 0, true, 2.0f, "another bike's hit does not restart the grace"},
    };
    // When the last row begins, 425 counted steps (7.08 seconds) and one penalty of 2 have left
    // about 0.92 seconds. One more long wait in the table would run the clock out, and an ended
    // challenge is no longer updated, so later rows would measure nothing.
    for (const auto& c : cases) {
        ChallengeVars::instancePenalty.Set(c.penalty);
        Steps(c.wait);
        const f32 before = challenge.countdown->remaining;
        challenge.objectHit->Hit(c.player);
        EXPECT_EQ(Challenges::GetTimerValue(), false) << "no challenge is current in this test";
        Steps(1);
        EXPECT_NEAR(before - challenge.countdown->remaining, c.cost + 1.0f / 60.0f, 1e-3f) << c.what;
        EXPECT_TRUE(challenge.objectHit->InGrace() == c.player || !c.player) << c.what;
    }
    // Two rows cost time, so two cues are heard; a free hit, or one of half a second, is silent.
    EXPECT_EQ(std::count(g_cues.begin(), g_cues.end(), CountdownRequirement::kPenaltyCue), 2);
}

// Goes the whole way from a contact to the clock, where the test above calls Hit directly.
// Pointers to local objects are put into global tables, so the lines at the end must take them out
// again before those objects are destroyed.
TEST_F(ChallengeTest, APlacedObjectHitByThePlayersBikeCostsTheRunningChallenge) {
    Build({Gate("start_timer", 0), Gate("enter", 100)});
    PlayerAt(-10);
    Steps(1);
    ChallengeVars::instancePenalty.Set(2.0f);
    const u32 savedMode = GameSettings::mode.Get();
    GameSettings::mode.Set(GameSettings::kModeTraining);
    Entrant entrant;
    Bike player, rival;
    BikeBody playerBody{&player}, rivalBody{&rival};
    player.entrant = rival.entrant = &entrant;
    player.body = &playerBody;
    rival.body = &rivalBody;
    Bike* const savedTable[2] = {Bikes::table[0], Bikes::table[1]};
    const i32 savedCount = Bikes::count;
    Bikes::table[0] = &player;
    Bikes::table[1] = &rival;
    Bikes::count = 2;
    Challenges::current = &challenge;
    Instances::ClearHooks();
    ASSERT_TRUE(Instances::AddHook(Challenges::ObjectHook, nullptr));

    // The braces zero the contact, so the first call names the rival's body alone and has no
    // owner.
    Contact hit{};
    hit.other = &rivalBody;
    Instances::CallHooks(&hit);
    Steps(1);
    EXPECT_FALSE(challenge.objectHit->InGrace()) << "the rival's hit does not count";
    hit.owner = &playerBody;
    Instances::CallHooks(&hit);
    // Read after the hook and before the step: the hook only notes the hit, and the next step
    // takes the two seconds together with its own sixtieth.
    const f32 before = challenge.countdown->remaining;
    Steps(1);
    EXPECT_NEAR(before - challenge.countdown->remaining, 2.0f + 1.0f / 60.0f, 1e-3f);
    EXPECT_EQ(std::count(g_cues.begin(), g_cues.end(), CountdownRequirement::kPenaltyCue), 1);

    Instances::ClearHooks();
    Challenges::current = nullptr;
    Bikes::table[0] = savedTable[0];
    Bikes::table[1] = savedTable[1];
    Bikes::count = savedCount;
    GameSettings::mode.Set(savedMode);
}

TEST_F(ChallengeTest, ASecondReportInOneStepHasNoEffect) {
    Build({Gate("enter", 0)});
    // The three reports come with no Tick between them. The first one settles the flags, the
    // reason and the cue, and they hold until Reset.
    challenge.Fail(nullptr, TextIds::kChallengeCrashed);
    challenge.Succeed(nullptr);
    challenge.Fail(nullptr, TextIds::kChallengeTooSlow);
    EXPECT_EQ(challenge.flags, Challenge::kFailedFlags);
    EXPECT_EQ(challenge.reason, TextIds::kChallengeCrashed);
    EXPECT_EQ(g_cues, std::vector<u32>{Challenge::kFailCue});
    challenge.Reset();
    EXPECT_EQ(challenge.flags, 0u);
    EXPECT_EQ(challenge.reason, Text::kNoText);
}

TEST_F(ChallengeTest, TheActionListsRunInOrderBeforeTheCue) {
    Build({Gate("enter", 0)});
    // Static, because a lambda without captures can still use it. It outlives the test, so it is
    // cleared first.
    static std::vector<u32> order;
    order.clear();
    challenge.onSuccess.Add([](u32 a) { order.push_back(a); }, 1);
    challenge.onEnd.Add([](u32 a) { order.push_back(a); }, 2);
    challenge.onFail.Add([](u32 a) { order.push_back(a); }, 3);
    PlayerAt(0);
    Steps(1);
    // The success list runs before the list for either ending, and 3 is absent because the failure
    // list belongs to the other outcome.
    EXPECT_EQ(order, (std::vector<u32>{1, 2}));
    EXPECT_EQ(g_cues, std::vector<u32>{Challenge::kSucceedCue});
}

TEST_F(ChallengeTest, ACrashFailsTheChallenge) {
    Build({Gate("enter", 100)});
    // A crash has no grace time, so a single step must end the challenge.
    challenge.bikes[0].crashed = true;
    Steps(1);
    EXPECT_EQ(challenge.flags, Challenge::kFailedFlags);
    EXPECT_EQ(challenge.reason, TextIds::kChallengeCrashed);
}

TEST_F(ChallengeTest, TheMinimumSpeedAppliesAfterTheWarmUp) {
    ChallengeVars::warmUpSeconds.Set(1.0f);
    ChallengeVars::slowGraceSeconds.Set(0.5f);
    ChallengeVars::minimumSpeed.Set(50.0f);
    Build({Gate("start_timer", 0), Gate("enter", 100)});
    challenge.Add(new MinimumSpeedRequirement(challenge));
    // Build reset the challenge before this requirement was added, so it is done again to start
    // the new one too.
    challenge.Reset();
    PlayerAt(-10);
    challenge.bikes[0].speed = 10;
    Steps(60);
    EXPECT_EQ(challenge.flags, 0u) << "still warming up";
    // The warm-up takes 60 steps and the half second of grace 30 more, so the failure is due near
    // step 90 and must have come by step 100.
    Steps(40);
    EXPECT_EQ(challenge.flags, Challenge::kFailedFlags);
    EXPECT_EQ(challenge.reason, TextIds::kChallengeTooSlow);
    // TearDown does not touch this setting, so the test sets it itself before it ends.
    ChallengeVars::warmUpSeconds.Set(10.0f);
}

}  // namespace challenge_object_test
