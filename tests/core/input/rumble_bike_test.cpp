// Force-feedback levels of a bike from small fake records.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "career/player_settings.h"
#include "core/shell/game_flags.h"
#include "core/shell/main_loop.h"
#include "core/maths/random.h"
#include "racers/bike_rumble.h"
#include "core/tweak/tweak_kinds.h"
#include "core/tweak/tweak_var.h"
#include "race/state/camera.h"
#include "race/state/entrant.h"
#include "race/state/race_clock.h"
#include "racers/bike.h"
#include "tests/support/set_up_bike.h"
#include "tests/support/tweak_values_guard.h"

namespace {

// AddEffect turns x into a share of the group's range and scales it by one weight for each motor.
// The two speed rows fit a range of 0.8 to 1.5: 2.2 gives (2.2 - 0.8) / 0.7 = 2, twice the 0.2 and
// 0.3 at the maximum. At 0.87 the share is just 0.1, and nothing is added.
TEST(RumbleAddEffect, GroupContributions) {
    struct Case {
        const char* what;
        RumbleGroup group;
        f32 x;
        i32 step;
        f32 small, large;
    };
    // Random state 0: the first draw is 0, so a group's rand term is -0.5 x rand.
    const Case cases[] = {
        {"start halfway", RumbleGroup::Start, 0.6f, 0, 0.5f, 0.25f},
        {"revs is off", RumbleGroup::Revs, 1.0f, 0, 0, 0},
        {"speed at max", RumbleGroup::Speed, 1.5f, 0, 0.2f, 0.3f},
        {"speed at the cut", RumbleGroup::Speed, 0.87f, 0, 0, 0},
        {"speed above the range is not limited", RumbleGroup::Speed, 2.2f, 0, 0.4f, 0.6f},
        {"skid, random and sine at step 0", RumbleGroup::Skid, 0.5f, 0, 0.4f, 0},
        {"skid at step 1", RumbleGroup::Skid, 0.5f, 1, 0.4f * (std::sin(1.2f) * 0.3f + 1), 0},
        {"skid, random takes it to 0", RumbleGroup::Skid, 0.1f, 0, 0, 0},
        {"brake", RumbleGroup::Brake, 2.0f, 0, 0, 0.9f * (std::sin(0.0f) * 0.3f + 1)},
        {"hit at full strength", RumbleGroup::Hit, 4.0f, 0, 0.5f, 1.0f},
        {"cone", RumbleGroup::Cone, 0.5f, 0, 0.25f, 0.5f},
        {"road below its cut", RumbleGroup::Road, 0.2f, 0, 0, 0},
        {"road", RumbleGroup::Road, 0.5f, 0, 0.5f, 0.15f},
        {"gravel with rand 0.5", RumbleGroup::Gravel, 1.0f, 0, 0.7f * 0.75f, 0.75f},
        {"strip, sine at step 0", RumbleGroup::Strip, 1.0f, 0, 1.0f, 0},
    };
    for (const Case& c : cases) {
        // The random and the sine term read global state, so both are set again for every case.
        // For gravel the draw of 0 gives 1 - 0.5 x 0.5 = 0.75, and the small motor takes 0.7 of
        // that.
        Random::global.state = 0;
        MainLoop::stepCount = c.step;
        RumbleState s;
        Rumble::AddEffect(&s, c.x, c.group);
        EXPECT_NEAR(s.small, c.small, 1e-5f) << c.what;
        EXPECT_NEAR(s.large, c.large, 1e-5f) << c.what;
    }
    // Levels are only ever raised.
    RumbleState s;
    s.small = 0.9f;
    Rumble::AddEffect(&s, 1.5f, RumbleGroup::Speed);
    // The effect's 0.2 loses against the 0.9 already there, while the large motor goes from 0 to
    // 0.3. The levels combine as a maximum for each motor, not as a sum.
    EXPECT_FLOAT_EQ(s.small, 0.9f);
    EXPECT_FLOAT_EQ(s.large, 0.3f);
    MainLoop::stepCount = 0;
}

// A local player's bike on pad 0, at frame 1000, which is past the 600 frames in which the decay
// is still building up. Levels therefore fall to 0.9 of their value in each step.
struct RumbleBike : ::testing::Test {
    void SetUp() override {
        entrant = Entrant();
        bike = Bike();
        entrant.kind = kEntrantLocalPlayer;
        entrant.controllerIndex = 0;
        bike.entrant = &entrant;
        bike.lapLimit = 3;
        // The clock has to be set before CreateBikeState: the first Step expects a state stamped
        // close to this frame, or it would clear the levels as after a jump.
        RaceClock::frame = 1000;
        RaceClock::phase = 5;
        Game::flags = 0;
        Random::global.state = 0;
        MainLoop::stepCount = 0;
        ASSERT_NE(Rumble::CreateBikeState(&bike), nullptr);
    }
    void TearDown() override {
        Rumble::ReleaseBikeState(&bike);
        // A test may leave a pointer to its own local camera in Cameras::active; a count of 0
        // keeps later tests from using it.
        Cameras::activeCount = 0;
        RaceClock::frame = 0;
    }
    // One step of the race clock and the bike's rumble.
    void Step() {
        // Moving on by a single frame keeps the update from taking the step for a clock jump.
        ++RaceClock::frame;
        Rumble::UpdateBike(&bike);
    }
    Entrant entrant;
    Bike bike;
};

// The factor is 0.9 + 0.1 x f. At frame 300 f is 0.5, which gives 0.95. Before the start, at -1,
// the plain 0.9 applies, not an f above 1.
TEST_F(RumbleBike, DecayFollowsTheRaceStart) {
    struct Case {
        i32 frame;
        f32 factor;
    };
    // f = (600 - c) / 600: full hold at the start, half the decay at 300.
    const Case cases[] = {{-1, 0.9f}, {0, 1.0f}, {300, 0.95f}, {599, 0.9f + 0.1f / 600}, {600, 0.9f}};
    for (const Case& c : cases) {
        RaceClock::frame = c.frame;
        // The stamp moves along with the clock, otherwise the leap from one case to the next would
        // clear the levels instead of decaying them.
        bike.rumble->stamp = c.frame;
        bike.rumble->small = 0.5f;
        bike.rumble->large = 0.5f;
        Rumble::UpdateBike(&bike);
        EXPECT_NEAR(bike.rumble->small, 0.5f * c.factor, 1e-5f) << c.frame;
        EXPECT_NEAR(bike.rumble->large, 0.5f * c.factor, 1e-5f) << c.frame;
    }
}

// Levels from before a jump no longer belong to the race, so they go to 0 at once instead of to
// 0.45. The new stamp makes the next update count from 1010. Going back clears them too, even by 2
// frames.
TEST_F(RumbleBike, ClockJumpClearsAndStamps) {
    bike.rumble->small = 0.5f;
    RaceClock::frame = 1010;  // more than 2 frames on
    Rumble::UpdateBike(&bike);
    EXPECT_EQ(bike.rumble->small, 0);
    EXPECT_EQ(bike.rumble->stamp, 1010);
    bike.rumble->small = 0.5f;
    RaceClock::frame = 1008;  // backwards
    Rumble::UpdateBike(&bike);
    EXPECT_EQ(bike.rumble->small, 0);
}

TEST_F(RumbleBike, NothingForOthersOrWhenSwitchedOff) {
    struct Case {
        const char* what;
        // Makes the one change that has to silence the bike; everything else stays as SetUp left
        // it.
        void (*apply)(RumbleBike&);
    };
    const Case cases[] = {
        {"computer rider", [](RumbleBike& t) { t.entrant.kind = kEntrantComputer; }},
        {"replay flag", [](RumbleBike&) { Game::flags = Game::kFlagNoRumble; }},
        {"past the lap limit", [](RumbleBike& t) { t.bike.lapCounter = 4; }},
        {"no such pad", [](RumbleBike& t) { t.entrant.controllerIndex = 7; }},
    };
    for (const Case& c : cases) {
        // Each case changes the entrant, the bike or the flags, so the fixture is rebuilt.
        // TearDown comes first to release the old rumble state before SetUp creates another.
        TearDown();
        SetUp();
        c.apply(*this);
        bike.collisionKind = 0;
        bike.collisionStrength = 4;
        // The hit would raise the levels to 0.5 and 1, and plain decay would leave 0.63. Only an
        // update that clears them passes.
        bike.rumble->large = 0.7f;
        Step();
        EXPECT_EQ(bike.rumble->large, 0) << c.what;
        EXPECT_EQ(bike.rumble->small, 0) << c.what;
    }
}

// The setting scales the rise above the decayed level, not the level itself. At 4 the gain is 4.5,
// so small becomes 0.09 + 0.16 x 4.5 = 0.81. At 2 the gain is 1, and at 0 the levels go to 0
// instead of decaying.
TEST_F(RumbleBike, StrengthShaping) {
    TweakInt& strength = PlayerSettings::For(0).rumble;  // player 0's own setting
    const i32 savedStrength = strength.value;
    struct Case {
        i32 strength;
        f32 small, large;
    };
    // A hit of strength 2.2 gives 0.25 and 0.5 over levels decayed to 0.09.
    const Case cases[] = {
        {2, 0.25f, 0.5f},
        {4, 0.09f + (0.25f - 0.09f) * 4.5f, 0.09f + (0.5f - 0.09f) * 4.5f},
        {0, 0, 0},
    };
    for (const Case& c : cases) {
        strength.value = c.strength;
        // Both levels start from 0.1 in every round, so that a case does not build on the result
        // of the one before.
        bike.rumble->small = 0.1f;
        bike.rumble->large = 0.1f;
        bike.collisionKind = 1;
        bike.collisionStrength = 2.2f;
        Step();
        EXPECT_NEAR(bike.rumble->small, c.small, 1e-5f) << c.strength;
        EXPECT_NEAR(bike.rumble->large, c.large, 1e-5f) << c.strength;
    }
    // Strength 1: the floor is 3.375, so small levels below 0.16875 vanish.
    strength.value = 1;
    bike.rumble->small = 0;
    bike.rumble->large = 0;
    bike.collisionKind = 4;
    bike.collisionStrength = 0.3f;  // cone: 0.15 and 0.3
    Step();
    // With strength 1 the gain is 4 x 0.25 x 0.25 x 0.25 + 0.5 = 0.5625. The cone's 0.15 is under
    // the small motor's limit even before the gain. The large motor keeps 0.3 x 0.5625 = 0.16875.
    EXPECT_EQ(bike.rumble->small, 0);
    EXPECT_NEAR(bike.rumble->large, 0.3f * (4 * 0.25f * 0.25f * 0.25f + 0.5f), 1e-5f);
    // The setting outlives the test, so its old value goes back.
    strength.value = savedStrength;
}

TEST_F(RumbleBike, LiftedFrontWheelStrengthensItsRoad) {
    bike.velocity = Vec3(1.0f, 0, 0);
    bike.wheels[0].onGround = 1;
    bike.wheels[0].surface = kSurfaceTrack;
    bike.wheels[0].contactCount = 1;
    bike.wheels[0].contacts[0] = {0.02f, kSurfaceTrack};  // x = 0.02 * 10 * 1.5 = 0.3
    // The remembered surface equals the one under the wheel, so no surface change adds to the road
    // effect.
    bike.rumble->surface[0] = kSurfaceTrack;
    Step();
    const f32 plain = bike.rumble->small;
    EXPECT_NEAR(plain, 0.3f, 1e-5f);
    bike.lifted[0] = 1;
    Step();
    // A lifted wheel sets the count to 60. Once it is down the count falls by one a step, and at
    // 59 the road effect is still 2.5 times as strong.
    EXPECT_EQ(bike.rumble->wheelieCount[0], 60);
    bike.lifted[0] = 0;
    // What is left of the lifted step would otherwise compete with the 0.75 expected below.
    bike.rumble->small = 0;
    Step();
    EXPECT_EQ(bike.rumble->wheelieCount[0], 59);
    EXPECT_NEAR(bike.rumble->small, 0.75f, 1e-5f);  // 0.3 x 2.5
}

TEST_F(RumbleBike, TrackToDarkTrackChange) {
    bike.velocity = Vec3(0, 0, 0.3f);
    entrant.forceFeedback[0] = 1.0f;  // w = 1.5
    // The change is found by comparing the wheel's surface with the one remembered from the last
    // update, which the update then replaces.
    bike.rumble->surface[0] = kSurfaceTrack;
    bike.wheels[0].surface = kSurfaceDarkTrack;
    Step();
    // x = (0.5 + 0.3) x 0.5 x 1.5 = 0.6 on startroad2 (small 1, large 0.8).
    EXPECT_NEAR(bike.rumble->small, 0.6f, 1e-5f);
    EXPECT_NEAR(bike.rumble->large, 0.48f, 1e-5f);
    EXPECT_EQ(bike.rumble->surface[0], kSurfaceDarkTrack);
    bike.wheels[0].surface = kSurfaceTrack;
    // Without this the first change would leave 0.6 x 0.9 = 0.54 and hide the weaker 0.3 of the
    // way back to the plain track.
    bike.rumble->small = bike.rumble->large = 0;
    Step();
    EXPECT_NEAR(bike.rumble->small, 0.3f, 1e-5f);
}

// At a crash count of 1200 the hit's 0.5 and 1 come out halved. The crash flag then silences both
// motors, although the collision is still set on the bike.
TEST_F(RumbleBike, CrashFadesWhileACameraFollows) {
    Camera follow;
    follow.kind = 1;
    follow.target = &bike;
    follow.mode = 1;
    Cameras::active[0] = &follow;
    Cameras::activeCount = 1;
    bike.crashCount = 1200;
    bike.collisionKind = 0;
    bike.collisionStrength = 4;  // hit: 0.5 and 1
    Step();
    EXPECT_NEAR(bike.rumble->small, 0.25f, 1e-5f);
    EXPECT_NEAR(bike.rumble->large, 0.5f, 1e-5f);
    bike.crashFlag = 1;
    Step();
    EXPECT_EQ(bike.rumble->small, 0);
    EXPECT_EQ(bike.rumble->large, 0);
}

}  // namespace

namespace {

// Before the start the pad rumbles with the revs of the player's bike, as
// a share of the ceiling its set-up gave it.
TEST(RumbleSetUpBike, TheStartRumbleFollowsTheRevsOfABikeTheGameSetUp) {
    TestSupport::BikeParamsGuard params;
    CollisionWorld::Init();
    TestSupport::SetUpBike racer("testbike", kEntrantLocalPlayer);
    ASSERT_TRUE(racer.made);
    Bike& bike = racer.bike;
    // The test works with a share of maxRevs, so a ceiling the set-up had not filled in would make
    // it meaningless.
    ASSERT_GT(bike.maxRevs, 5000.0f);
    racer.entrant.controllerIndex = 0;
    bike.lapLimit = 3;
    Game::flags = 0;
    RaceClock::phase = 5;
    // A negative frame lies before the start. It is set before the state is created, so that the
    // update sees no clock jump.
    RaceClock::frame = -60;
    ASSERT_NE(Rumble::CreateBikeState(&bike), nullptr);
    // 60% of the ceiling: the start group's 0.5 and 0.25 (the random term
    // 0 at state 0).
    bike.revs = 0.6f * bike.maxRevs;
    // Set after the set-up, so that any random draws made there cannot shift the expected levels.
    Random::global.state = 0;
    MainLoop::stepCount = 0;
    Rumble::UpdateBike(&bike);
    EXPECT_NEAR(bike.rumble->small, 0.5f, 1e-4f);
    EXPECT_NEAR(bike.rumble->large, 0.25f, 1e-4f);
    Rumble::ReleaseBikeState(&bike);
    RaceClock::frame = 0;
    RaceClock::phase = 0;
}

// With max equal to min the range has no width, and the share would be a division by zero. Neither
// an x above the range nor one exactly on it may add anything.
TEST(RumbleAddEffect, EmptyRangeContributesNothing) {
    TweakVar* max = TweakRegistry::Find("rumble/cone/max");
    ASSERT_NE(max, nullptr);
    max->SetFromText("0", false);  // the same as its min
    RumbleState s;
    Rumble::AddEffect(&s, 1.0f, RumbleGroup::Cone);
    Rumble::AddEffect(&s, 0.0f, RumbleGroup::Cone);
    EXPECT_EQ(s.small, 0);
    EXPECT_EQ(s.large, 0);
    // Puts the range back to 0 to 1 for later tests, and shows that the same x now gives the full
    // level.
    max->SetFromText("1", false);
    Rumble::AddEffect(&s, 1.0f, RumbleGroup::Cone);
    EXPECT_FLOAT_EQ(s.large, 1.0f);
}

}  // namespace
