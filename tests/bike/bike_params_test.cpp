// The bike parameter set: rating factors, the files a bike runs and their
// order, blended settings, clamping, and what one bike's files leave to the
// next.
#include <gtest/gtest.h>

#include <string>

#include "core/tweak/tweak_var.h"
#include "bike/bike_params.h"
#include "race/state/entrant.h"
#include "race/state/game_settings.h"
#include "racers/bike.h"
#include "tests/bike/bike_test_helpers.h"
#include "tests/support/temp_mounts.h"
#include "tests/support/tweak_values_guard.h"

namespace bike_params_test {

namespace bp = BikeParams;
using bike_test::Apply;

TEST(BikeRating, FactorsFollowTheRatingCurve) {
    const struct {
        i32 rating;
        f32 factor;
    } kCases[] = {{50, 1.0f}, {25, 0.7286f}, {0, 0.0f}, {10, 0.3774f}, {40, 0.9075f}, {75, 1.0f}, {-10, 0.0f},
                  {1000, 1.0f}};
    for (const auto& c : kCases) EXPECT_NEAR(Bike::RatingFactor(c.rating), c.factor, 5e-5f) << c.rating;
}

// A bike's files in a temporary data folder, each leaving a mark.
class BikeFiles : public ::testing::Test {
protected:
    void SetUp() override {
        mounts_.Put("pcdata/bikes_2002/generic.params",
                    "bike/data/body/Mass = 1.1\nbike/data/body/Friction = 1\nbike/data/body/Hardness = 1\n");
        mounts_.Put("pcdata/bikes_2002/testbike.params", "bike/data/body/Friction = 2\n");
        mounts_.Put("pcdata/bikes_2002/other.params", "bike/data/body/Friction = 4\n");
        mounts_.Put("pcdata/bikes_2002/ai.params",
                    "bike/data/body/Hardness = 3\n"
                    "bike/data/lean/angle/Max = 50 #! bt: 40 50\n"
                    "bike/data/engine/TorqueMax = 1 #! ca: 0.5 1.5\n");
        GameSettings::aiDifficulty.index = GameSettings::kAiEasy;
    }

    TestSupport::BikeParamsGuard snapshot_;
    TempMounts mounts_{"bike_files"};
};

TEST_F(BikeFiles, APlayerRunsTheGenericFileThenItsOwn) {
    bike_test::TestBike t;
    std::snprintf(t.bike.paramPath, sizeof t.bike.paramPath, "bikes_2002/other.params");
    EXPECT_TRUE(Bike::LoadParams(&t.bike, "data|"));
    EXPECT_EQ(bp::body.mass.value, 1.1f);
    EXPECT_EQ(bp::body.friction.value, 4.0f);
    EXPECT_EQ(bp::body.hardness.value, 1.0f);  // the computer riders' file is not run
    for (f32 f : Tweak::blendFactors) EXPECT_EQ(f, 1.0f);  // ratings of 50
}

TEST_F(BikeFiles, AComputerRiderRidesTheFixedModelWithTheComputerFileLast) {
    bike_test::TestBike t(kEntrantComputer);
    std::snprintf(t.bike.paramPath, sizeof t.bike.paramPath, "bikes_2002/other.params");
    for (i32& r : t.entrant.ratings) r = 0;
    EXPECT_TRUE(Bike::LoadParams(&t.bike, "data|"));
    EXPECT_EQ(bp::body.friction.value, 2.0f);  // testbike's, not its own model's
    EXPECT_EQ(bp::body.hardness.value, 3.0f);
    // Ratings of 0 give factors half-way to 1.
    for (f32 f : Tweak::blendFactors) EXPECT_EQ(f, 0.5f);
    EXPECT_EQ(bp::leanAngle.max.value, 45.0f);
    EXPECT_EQ(bp::engine.torqueMax.value, 1.0f);
}

TEST_F(BikeFiles, AtLegendEveryComputerRiderIsAtItsBest) {
    GameSettings::aiDifficulty.index = GameSettings::kAiLegend;
    bike_test::TestBike t(kEntrantComputerNoCrash);
    for (i32& r : t.entrant.ratings) r = 0;
    Bike::LoadParams(&t.bike, "data|");
    for (f32 f : Tweak::blendFactors) EXPECT_EQ(f, 1.0f);
    EXPECT_EQ(bp::leanAngle.max.value, 50.0f);
    EXPECT_EQ(bp::engine.torqueMax.value, 1.5f);
}

TEST_F(BikeFiles, RatingsPickEachFactorByItsKey) {
    bike_test::TestBike t(kEntrantComputer);
    t.entrant.ratings[Tweak::kBlendCa] = 50;  // 1.0
    t.entrant.ratings[Tweak::kBlendBt] = 25;  // 0.7286, then half-way to 1
    Bike::LoadParams(&t.bike, "data|");
    const f32 bt = 1.0f - (1.0f - Bike::RatingFactor(25)) * 0.5f;
    EXPECT_EQ(Tweak::blendFactors[Tweak::kBlendBt], bt);
    EXPECT_NEAR(bp::leanAngle.max.value, 40.0f * (1.0f - bt) + 50.0f * bt, 1e-4f);
    EXPECT_EQ(bp::engine.torqueMax.value, 1.5f);
}

TEST_F(BikeFiles, AMissingFileLeavesTheValuesAsTheyWere) {
    bike_test::TestBike t;
    std::snprintf(t.bike.paramPath, sizeof t.bike.paramPath, "bikes_2002/nosuch.params");
    bp::body.friction.value = 0.25f;
    EXPECT_FALSE(Bike::LoadParams(&t.bike, "data|"));
    EXPECT_EQ(bp::body.mass.value, 1.1f);  // the generic file ran
    EXPECT_EQ(bp::body.friction.value, 1.0f);
}

TEST(BikeParamSet, EverySettingIsClampedToItsRange) {
    TestSupport::BikeParamsGuard snapshot;
    Apply("bike/data/body/Mass = 7\n"
          "bike/data/gearbox/NGears = -3\n"
          "bike/data/lean/angle/CrashCurve = [ 10, 400, -5 ]\n"
          "bike/data/wheels/0/Stiffness = 1e9\n");
    EXPECT_EQ(bp::body.mass.value, 2.0f);
    EXPECT_EQ(bp::gearbox.nGears.value, 0);
    ASSERT_EQ(bp::leanAngle.crashCurve.count, 3u);
    EXPECT_EQ(bp::leanAngle.crashCurve.values[0], 10.0f);
    EXPECT_EQ(bp::leanAngle.crashCurve.values[1], 180.0f);
    EXPECT_EQ(bp::leanAngle.crashCurve.values[2], 0.0f);
    EXPECT_LE(bp::wheel[0].stiffness.value, 1000.0f);
}

TEST(BikeParamSet, ADefaultOutsideItsRangeStaysUntilSet) {
    TestSupport::BikeParamsGuard snapshot;
    EXPECT_EQ(bp::brindle.slipstreamPeakDraft.value, 200.0f);
    EXPECT_EQ(bp::brindle.slipstreamPeakSpeed.value, 150.0f);
    Apply("brindle/slipstream/peak_draft = 150\n");
    EXPECT_EQ(bp::brindle.slipstreamPeakDraft.value, 100.0f);
}

TEST(BikeParamSet, ALongerListThanTheArrayHoldsKeepsItsFirstValues) {
    TestSupport::BikeParamsGuard snapshot;
    Apply("bike/data/gearbox/Ratio = [ 0, 1, 2, 3, 4, 5, 4, 3, 2, 1, 0.5, 0.25 ]\n");
    EXPECT_EQ(bp::gearbox.ratio.count, 10u);
    EXPECT_EQ(bp::gearbox.ratio.values[9], 1.0f);
}

TEST(BikeParamSet, BlendedSettingsLieBetweenTheirValues) {
    TestSupport::BikeParamsGuard snapshot;
    Tweak::blendFactors[Tweak::kBlendTh] = 0.25f;
    Tweak::blendFactors[Tweak::kBlendTr] = 1.0f;
    Apply("bike/data/lean/TurnForce/Max = 9 #! th: 10 20\n"
          "bike/data/brakes/0/Force = 9 #! tr: 10 20\n"
          "bike/data/lean/TurnForce/Curve = [ 1 ] #! th: [ 0, 0.4 ] [ 1, 0.8 ]\n"
          "bike/data/body/Hardness = 1 #! tr: 4 9\n");
    EXPECT_EQ(bp::turnForce.max.value, 12.5f);
    EXPECT_EQ(bp::brake[0].force.value, 20.0f);  // a factor of 1 (a rating of 50) gives the second value
    ASSERT_EQ(bp::turnForce.curve.count, 2u);
    EXPECT_EQ(bp::turnForce.curve.values[0], 0.25f);
    EXPECT_NEAR(bp::turnForce.curve.values[1], 0.5f, 1e-6f);
    EXPECT_EQ(bp::body.hardness.value, 5.0f);  // the blend is clamped too
}

// A "(min, max)" clause changes a variable's range as well as its value:
// the tests' snapshot puts both back, or one damaged file would clamp the
// bikes of every later test (here, to a single gear).
TEST(BikeParamSet, TheSnapshotPutsBackRangesAFileChanged) {
    const i32 gears = bp::gearbox.nGears.value, gearsMin = bp::gearbox.nGears.min, gearsMax = bp::gearbox.nGears.max;
    const f32 massMin = bp::body.mass.min, massMax = bp::body.mass.max;
    const u32 difficultyMask = GameSettings::aiDifficulty.mask;
    {
        TestSupport::BikeParamsGuard snapshot;
        Apply("bike/data/gearbox/NGears = 1 (1, -1)\n"
              "bike/data/body/Mass = 0.5 (0.5, 0.6)\n"
              "game/ai_difficulty = (easy)\n");
        ASSERT_EQ(bp::gearbox.nGears.min, 1);
        ASSERT_EQ(bp::body.mass.max, 0.6f);
    }
    EXPECT_EQ(bp::gearbox.nGears.value, gears);
    EXPECT_EQ(bp::gearbox.nGears.min, gearsMin);
    EXPECT_EQ(bp::gearbox.nGears.max, gearsMax);
    EXPECT_EQ(bp::body.mass.min, massMin);
    EXPECT_EQ(bp::body.mass.max, massMax);
    EXPECT_EQ(GameSettings::aiDifficulty.mask, difficultyMask);
    TestSupport::BikeParamsGuard snapshot;
    Apply("bike/data/gearbox/NGears = 6\n");
    EXPECT_EQ(bp::gearbox.nGears.value, 6);
}

TEST(BikeParamSet, ABikesFilesLeaveWhatTheyDoNotSetAtTheLastBikes) {
    TestSupport::BikeParamsGuard snapshot;
    Apply("bike/data/body/Mass = 1.2\nbike/data/engine/MaxRevs = 15000\n");  // bike A
    Apply("bike/data/body/Mass = 0.9\n");                                      // bike B
    EXPECT_EQ(bp::body.mass.value, 0.9f);
    EXPECT_EQ(bp::engine.maxRevs.value, 15000.0f);
}

// Paths are found without regard to case, and the set mixes "Rate" and
// "rate", "angle" and "Angle": every variable of the set (and every
// handling one registered beside it) must be the one its own path finds, or
// a settings line for it would set another.
TEST(BikeParamSet, EveryVariableIsTheOneItsPathFinds) {
    for (TweakVar* var : TweakRegistry::All()) {
        const std::string name = var->Name();
        if (name.rfind("bike/", 0) != 0 && name.rfind("brindle/", 0) != 0) continue;
        EXPECT_EQ(TweakRegistry::Find(name.c_str()), var) << name;
    }
    EXPECT_EQ(TweakRegistry::Find("bike/data/lean/Rate/TorqueMax"), &bp::leanRate.torqueMax);
    EXPECT_EQ(TweakRegistry::Find("bike/data/lean/rate/SteerBias"), &bp::leanRate.steerBias);
    EXPECT_EQ(TweakRegistry::Find("bike/data/wheels/1/LockRate"), &bp::wheel[1].lockRate);
    EXPECT_EQ(TweakRegistry::Find("bike/coll/sphere/9/r"), &bp::coll.spheres[9].r);
    EXPECT_EQ(bp::coll.spheres[1].y.value, 0.7273f);
    EXPECT_EQ(bp::coll.spheres[6].r.value, 0.0f);
}

}  // namespace bike_params_test
