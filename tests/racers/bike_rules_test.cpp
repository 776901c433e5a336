// The per-step rules of a race bike, each on a bike set up to show it:
// which bikes practice keeps running, when a fallen bike is put back, what
// the wheels' surfaces and the step's knocks do to the off-track count and
// the lap, and the wrong-way detector's quiet start.
#include <gtest/gtest.h>

#include <vector>

#include "bike/bike_body.h"
#include "physics/surface_material.h"
#include "race/state/camera.h"
#include "race/state/entrant.h"
#include "race/state/race_clock.h"
#include "racers/bike.h"
#include "racers/bikes.h"
#include "tests/bike/bike_test_helpers.h"
#include "tests/support/tweak_values_guard.h"
#include "track/spline.h"

namespace bike_rules_test {

TEST(BikeRules, PracticeKeepsTheVisibleBikesSpreadOverTheIndices) {
    const struct {
        i32 bikes, visible;
        std::vector<i32> kept;
    } kCases[] = {
        {20, 9, {0, 3, 5, 7, 9, 12, 14, 16, 18}},
        {20, 1, {0}},
        {20, 10, {0, 2, 4, 6, 8, 10, 12, 14, 16, 18}},
        {5, 9, {0, 1, 2, 3, 4}},
        // 0 means no limit (rather than a division by zero).
        {4, 0, {0, 1, 2, 3}},
    };
    for (const auto& c : kCases) {
        std::vector<i32> kept;
        for (i32 i = 0; i < c.bikes; ++i) {
            if (Bikes::KeptInPractice(i, c.bikes, c.visible)) kept.push_back(i);
        }
        EXPECT_EQ(kept, c.kept) << c.bikes << " bikes, " << c.visible << " visible";
    }
}

// A bike without a physical side: the recovery's timing reads only the
// crash timer, the displacement and the entrant.
struct Fallen {
    Entrant entrant;
    Bike bike;
    Camera camera;
    explicit Fallen(i32 kind) {
        entrant.kind = kind;
        bike.entrant = &entrant;
        camera.target = &bike;
        camera.snap = 0;
        Cameras::active[0] = &camera;
        Cameras::activeCount = 1;
    }
    ~Fallen() {
        Cameras::active[0] = nullptr;
        Cameras::activeCount = 0;
    }
    // One step of the fall (the crash timer counted as the physics does);
    // the crash timer at which the wipe began, or -1.
    i32 StepsUntilWipe(bool atRest, i32 most) {
        for (i32 step = 0; step < most; ++step) {
            ++bike.crashCount;
            bike.displacement = atRest ? Vec3::zero : Vec3(0.1f, 0, 0);
            Bike::UpdateCrashRecovery(&bike);
            if (bike.resetFade > 0) return bike.crashCount;
        }
        return -1;
    }
};

TEST(BikeRules, AFallenBikeIsPutBackAfterLyingStillLongerForAComputerRider) {
    const struct {
        i32 kind;
        bool atRest;
        i32 wipeAt;  // the crash timer when the wipe starts
    } kCases[] = {
        // At rest from step 60 on: 90 steps more for a human, 180 for a
        // computer rider.
        {kEntrantLocalPlayer, true, 150},
        {kEntrantComputer, true, 240},
        // Never at rest: the count starts once the timer passes 300.
        {kEntrantLocalPlayer, false, 391},
        {kEntrantComputer, false, 481},
    };
    for (const auto& c : kCases) {
        Fallen f(c.kind);
        EXPECT_EQ(f.StepsUntilWipe(c.atRest, 1000), c.wipeAt) << "kind " << c.kind << (c.atRest ? " at rest" : "");
        EXPECT_EQ(f.camera.wipe.active, 1) << "the following camera's wipe runs";
        EXPECT_EQ(f.bike.lapInvalid, 1) << "a fall spoils the lap";
    }
}

TEST(BikeRules, TheWipeRisesToFullThenTheBikeIsPutBackAndTheFadeFalls) {
    Fallen f(kEntrantLocalPlayer);
    f.bike.resetRequested = 1;  // left the circuit: the wipe at once
    i32 steps = 0;
    while (f.bike.resetRequested && steps < 100) {
        Bike::UpdateCrashRecovery(&f.bike);
        ++steps;
    }
    EXPECT_EQ(steps, 26) << "255 in steps of 255 / 25";
    EXPECT_EQ(f.bike.resetFade, 255);
    EXPECT_EQ(f.bike.resetCount, 1);
    EXPECT_EQ(f.camera.snap, 1) << "the cameras cut to the bike put back";
    Bike::UpdateCrashRecovery(&f.bike);
    EXPECT_EQ(f.bike.resetFade, 255 - 24);
}

TEST(BikeRules, TheBackwardsDetectorIsSilentForItsFirstFrames) {
    TestSupport::TweakValuesGuard guard{"bike/"};
    Entrant entrant;
    Bike bike;
    bike.entrant = &entrant;
    bike.splinePos.lapCounter = 1;
    bike.splinePos.lapPosition = 30000;
    const u16 startLine = Spline::startLinePosition;
    Spline::startLinePosition = 0;
    i32 firstReport = -1;
    for (RaceClock::frame = 0; RaceClock::frame < 600; ++RaceClock::frame) {
        // Riding the wrong way round.
        bike.splinePos.lapPosition = u16(bike.splinePos.lapPosition - 40);
        Bike::UpdateBackwardsDetect(&bike);
        if (bike.goingBackwards && firstReport < 0) firstReport = RaceClock::frame;
    }
    Spline::startLinePosition = startLine;
    RaceClock::frame = 0;
    // Four sample periods of 100 frames at the default speed.
    EXPECT_GE(firstReport, 400);
    EXPECT_LT(firstReport, 420);
}

TEST(BikeRules, TheWheelsSurfacesCountStepsOffTheTrackAndKnocksSpoilTheLap) {
    using SM = SurfaceMaterial::Material;
    const u32 kAir = 99;  // the wheel touches nothing
    const struct {
        const char* what;
        u32 front, back;
        u32 hit;       // the surface of the step's hardest knock against the track; kAir none
        i32 countIn, countOut;
        u8 pitLane, spoiled;
    } kCases[] = {
        {"road", SM::kTrack, SM::kTrack, kAir, 5, 0, 0, 0},
        {"kerb", SM::kKerb, SM::kKerb, kAir, 5, 0, 0, 0},
        {"run-off concrete", SM::kConcrete, SM::kConcrete, kAir, 5, 0, 0, 0},
        {"pit lane", SM::kPitlane, SM::kPitlane, kAir, 5, 0, 1, 0},
        {"sand, both wheels: one step", SM::kSand, SM::kSand, kAir, 5, 6, 0, 0},
        {"grass", SM::kGrass, SM::kGrass, kAir, 0, 1, 0, 0},
        {"gravel behind, road in front", SM::kTrack, SM::kGravel, kAir, 3, 1, 0, 0},
        {"road behind, grass in front", SM::kGrass, SM::kTrack, kAir, 3, 0, 0, 0},
        {"both in the air", kAir, kAir, kAir, 4, 4, 0, 0},
        {"a surface past the table", 40, 40, kAir, 0, 1, 0, 0},
        {"a knock on a kerb", SM::kTrack, SM::kTrack, SM::kKerb, 0, 0, 0, 0},
        {"a knock on gravel", SM::kGravel, SM::kGravel, SM::kGravel, 0, 1, 0, 0},
        {"a knock on sand", SM::kSand, SM::kSand, SM::kSand, 0, 1, 0, 1},
        {"a knock on a tyre wall", SM::kTrack, SM::kTrack, SM::kTyreWall, 0, 0, 0, 1},
        {"a knock on a barrier", SM::kTrack, SM::kTrack, SM::kCrashBarrier, 0, 0, 0, 1},
    };
    CollisionWorld::Init();
    bike_test::TestBike t;
    ASSERT_TRUE(t.Make());
    for (const auto& c : kCases) {
        Bike& bike = t.bike;
        bike.offTrackCount = c.countIn;
        bike.inPitLane = 0;
        bike.lapInvalid = bike.leftTrack = 0;
        const u32 surfaces[2] = {c.front, c.back};
        for (i32 w = 0; w < 2; ++w) {
            t.Body().wheels[w].inContact = surfaces[w] != kAir ? 1 : 0;
            t.Body().wheels[w].surface = surfaces[w] != kAir ? surfaces[w] : 0;
        }
        t.Body().biggestImpulse = c.hit != kAir ? 3.0f : 0.0f;
        t.Body().biggestImpulseKind = 0;
        t.Body().biggestImpulseSurface = c.hit != kAir ? c.hit : 0;
        Bike::UpdateWheelSurfaces(&bike);
        EXPECT_EQ(bike.offTrackCount, c.countOut) << c.what;
        EXPECT_EQ(bike.inPitLane, c.pitLane) << c.what;
        EXPECT_EQ(bike.lapInvalid, c.spoiled) << c.what;
        EXPECT_EQ(bike.leftTrack, c.spoiled) << c.what;
    }
    // A knock by another bike spoils nothing, whatever the surface.
    t.bike.lapInvalid = 0;
    t.Body().biggestImpulse = 3.0f;
    t.Body().biggestImpulseKind = BikeBody::kBodyKind;
    t.Body().biggestImpulseSurface = SM::kTyreWall;
    Bike::UpdateWheelSurfaces(&t.bike);
    EXPECT_EQ(t.bike.lapInvalid, 0);
}

TEST(BikeRules, DamageNeverPassesItsTargetAndDirtStaysWithinItsRange) {
    TestSupport::TweakValuesGuard guard{"bike/"};
    CollisionWorld::Init();
    bike_test::TestBike t;
    ASSERT_TRUE(t.Make());
    Bike& bike = t.bike;
    Wheel& back = t.Body().wheels[BikeBody::kBack];
    back.inContact = 1;
    back.spin = 5000.0f;  // well past the wheelspin cap
    bike.crashCount = 10;
    t.Body().biggestImpulse = 50.0f;
    for (i32 step = 0; step < 30000; ++step) {
        back.surface = step < 15000 ? SurfaceMaterial::kGrass : SurfaceMaterial::kGravel;
        Bike::UpdateDamage(&bike);
        ASSERT_LE(bike.damage, bike.damageTarget);
        ASSERT_GE(bike.grassDirt, 0.0f);
        ASSERT_LE(bike.grassDirt, 1.0f);
        ASSERT_GE(bike.gravelDirt, 0.0f);
        ASSERT_LE(bike.gravelDirt, 1.0f);
    }
    EXPECT_FLOAT_EQ(bike.damageTarget, 1.0f);
    EXPECT_FLOAT_EQ(bike.damage, 1.0f);
    EXPECT_FLOAT_EQ(bike.gravelDirt, 1.0f);
    EXPECT_FLOAT_EQ(bike.grassDirt, 0.0f) << "grass dirt falls while the wheel throws up gravel";
}

}  // namespace bike_rules_test
