// Sampled curves, the engine and brake records, and the gearbox: its
// automatic choices, modes, timed changes and clutch.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "bike/bike_engine.h"
#include "bike/gearbox.h"
#include "bike/powered_body.h"
#include "bike/sampled_curve.h"

namespace drivetrain_test {

constexpr f32 kInf = std::numeric_limits<f32>::infinity();
constexpr f32 kNaN = std::numeric_limits<f32>::quiet_NaN();

TEST(SampledCurve, EvaluatesWithNoneOneAndManyPoints) {
    SampledCurve curve;
    EXPECT_EQ(curve.Evaluate(3.0f), 0.0f);  // never filled
    curve.Fill(nullptr, 0, 100.0f, 2.0f);
    for (f32 x : {-1.0f, 0.0f, 50.0f, kInf, kNaN}) EXPECT_EQ(curve.Evaluate(x), 0.0f) << x;

    const f32 one[] = {0.75f};
    curve.Fill(one, 1, 100.0f, 2.0f);
    for (f32 x : {-1.0f, 0.0f, 50.0f, kInf, kNaN}) EXPECT_EQ(curve.Evaluate(x), 0.75f) << x;  // unscaled

    // Four points over 0..100: at 0, 25, 50 and 75; the last holds beyond.
    const f32 four[] = {0.0f, 1.0f, 0.5f, 0.25f};
    curve.Fill(four, 4, 100.0f, 2.0f);
    EXPECT_EQ(curve.step, 25.0f);
    const struct {
        f32 x, y;
    } kCases[] = {{0, 0},    {12.5f, 1}, {25, 2},    {37.5f, 1.5f}, {60, 0.8f}, {75, 0.5f},
                  {100, 0.5f}, {1e9f, 0.5f}, {-5, 0}, {kInf, 0.5f}, {-kInf, 0}, {kNaN, 0}};
    for (const auto& c : kCases) EXPECT_NEAR(curve.Evaluate(c.x), c.y, 1e-6f) << c.x;
}

TEST(SampledCurve, ARangeOfZeroReadsTheFirstPoint) {
    SampledCurve curve;
    const f32 points[] = {0.5f, 1.0f, 2.0f};
    curve.Fill(points, 3, 0.0f, 4.0f);
    for (f32 x : {0.0f, 10.0f, kNaN}) EXPECT_EQ(curve.Evaluate(x), 2.0f) << x;
}

TEST(SampledCurve, KeepsAtMostItsCapacity) {
    std::vector<f32> many(100, 1.0f);
    SampledCurve curve;
    curve.Fill(many.data(), 100, 64.0f, 1.0f);
    EXPECT_EQ(curve.count, SampledCurve::kMaxPoints);
    EXPECT_EQ(curve.step, 2.0f);
}

TEST(BikeEngine, RevsCloseOnTheTargetNeverBelowTheMinimum) {
    BikeEngine engine;
    engine.Setup(EngineDesc());  // the library's default engine
    EXPECT_EQ(engine.MaxRevs(), 7000.0f);
    EXPECT_EQ(engine.torque.count, 10);
    EXPECT_NEAR(engine.torque.Evaluate(3500.0f), 4.0f, 1e-5f);  // the peak sample, times 4
    engine.Reset();
    EXPECT_EQ(engine.revs, 1000.0f);
    engine.SetRevs(200.0f);
    EXPECT_EQ(engine.targetRevs, 1000.0f);
    engine.SetRevs(kNaN);
    EXPECT_EQ(engine.targetRevs, 1000.0f);
    engine.SetRevs(3000.0f);
    engine.Update(0.1f);
    EXPECT_EQ(engine.revs, 1000.0f + 2000.0f * 5.0f * 0.1f);
}

TEST(BikeBrake, TheCurveSpansItsSpeeds) {
    BrakeDesc desc;
    desc.scale = 8.0f;
    desc.start = 10.0f;
    desc.end = 130.0f;
    desc.sampleCount = 3;
    desc.samples[0] = desc.samples[1] = desc.samples[2] = 1.0f;
    BikeBrake brake;
    brake.Setup(desc);
    EXPECT_EQ(brake.startSpeed, 10.0f);
    EXPECT_EQ(brake.curve.step, 40.0f);
    EXPECT_EQ(brake.curve.Evaluate(55.0f), 8.0f);
}

// A gearbox of the library's default gears on a powered body whose engine
// has a flat torque curve.
class GearboxTest : public ::testing::Test {
protected:
    void SetUp() override {
        EngineDesc engine;
        engine.maxRevs = 10000.0f;
        engine.sampleCount = 2;
        engine.samples[0] = engine.samples[1] = 1.0f;
        engine.scale = 1.0f;
        body.engine.Setup(engine);
        GearboxDesc desc;
        Gearbox::DefaultParams(desc);
        box().Setup(desc, 10000.0f);
        box().Reset(1);
    }
    Gearbox& box() { return body.gearbox; }
    // The wheel speed at which gear g turns the engine at r.
    f32 SpeedFor(i32 g, f32 r) { return r / (box().Ratio(g) * box().finalDrive * Gearbox::kRevsPerRadian); }

    PoweredBody body;
};

TEST_F(GearboxTest, DefaultsAndTheWheelSpeedAtTheTopOfEachGear) {
    EXPECT_EQ(box().gearCount, 5);
    EXPECT_EQ(box().finalDrive, 10.0f);
    EXPECT_EQ(box().changeTime, 0.2f);
    EXPECT_EQ(box().minChangeInterval, 0.1f);
    EXPECT_EQ(box().Ratio(2), 3.0f);
    EXPECT_NEAR(box().gears[4].wheelSpeedAtMax, 10000.0f * 0.10471976f / 10.0f, 1e-3f);
    EXPECT_EQ(box().Ratio(9), 0.0f);  // outside the table
    EXPECT_EQ(box().Revs(9, 100.0f), 0.0f);

    GearboxDesc desc;
    Gearbox::DefaultParams(desc);
    desc.gears[0].ratio = 0.0f;
    box().Setup(desc, 10000.0f);
    EXPECT_EQ(box().gears[0].wheelSpeedAtMax, 0.0f);  // a ratio of 0 turns nothing
}

TEST_F(GearboxTest, ShiftingStopsAtBothEndsOfTheTable) {
    box().ShiftDown();
    EXPECT_EQ(box().targetGear, 0);
    EXPECT_EQ(box().changing, 1u);
    box().ShiftDown();
    EXPECT_EQ(box().targetGear, 0);
    box().Reset(4);
    box().ShiftUp();
    EXPECT_EQ(box().targetGear, 4);
    EXPECT_EQ(box().changing, 0u);
}

TEST_F(GearboxTest, DirectionsAskForReverseOrFirst) {
    box().Reset(3);
    box().SetDirection(Gearbox::kReverse);
    EXPECT_EQ(box().targetGear, 0);
    EXPECT_EQ(box().directionMode, Gearbox::kReverse);
    box().SetDirection(Gearbox::kUncoupled);
    EXPECT_EQ(box().targetGear, 1);
    box().targetGear = 3;
    box().SetDirection(Gearbox::kUncoupled);  // already: nothing
    EXPECT_EQ(box().targetGear, 3);
}

TEST_F(GearboxTest, ShiftPointsClimbAndDropThroughTheGears) {
    box().mode = Gearbox::kShiftPoints;
    EXPECT_EQ(box().ShiftPointGear(SpeedFor(1, 12000.0f)), 2);  // 12000 in first, 7200 in second
    box().Reset(4);
    EXPECT_EQ(box().ShiftPointGear(SpeedFor(4, 1000.0f)), 1);
    box().Reset(0);
    EXPECT_EQ(box().ShiftPointGear(SpeedFor(1, 20000.0f)), 1);  // from neutral: first at once

    // The up-shift point blends between its two values.
    GearboxDesc desc;
    Gearbox::DefaultParams(desc);
    for (auto& g : desc.gears) g.upShiftRevsLow = 6000.0f;
    box().Setup(desc, 10000.0f);
    box().Reset(1);
    box().upShiftBlend = 1.0f;
    EXPECT_EQ(box().ShiftPointGear(SpeedFor(1, 8000.0f)), 1);
    box().upShiftBlend = 0.0f;
    EXPECT_EQ(box().ShiftPointGear(SpeedFor(1, 8000.0f)), 2);
}

TEST_F(GearboxTest, BestForcePicksTheStrongestGearAndFirstWhenStill) {
    // Flat torque: the drive is ratio x (1 - r^3 / max^3).
    const f32 w = SpeedFor(1, 9000.0f);
    f32 best = 0;
    i32 expected = 1;
    for (i32 g = 1; g < 5; ++g) {
        const f32 r = box().Revs(g, w);
        const f32 value = box().Ratio(g) * (1.0f - r * r * r / 1e12f);
        if (value >= best) best = value, expected = g;
    }
    EXPECT_EQ(box().BestForceGear(w), expected);
    EXPECT_EQ(box().BestForceGear(0.0f), 1);
    EXPECT_EQ(box().BestForceGear(-5.0f), 1);
}

TEST_F(GearboxTest, ASingleForwardGearNeverChanges) {
    GearboxDesc desc;
    Gearbox::DefaultParams(desc);
    desc.gearCount = 2;
    box().Setup(desc, 10000.0f);
    box().Reset(1);
    for (i32 mode : {Gearbox::kBestForce, Gearbox::kShiftPoints}) {
        box().mode = mode;
        for (f32 w : {0.0f, 1.0f, 10.0f, 100.0f, 1000.0f}) {
            box().Update(5000.0f, w, 0.5f);
            EXPECT_EQ(box().targetGear, 1);
            EXPECT_EQ(box().currentGear, 1);
        }
    }
}

TEST_F(GearboxTest, AutomaticChangesWaitForTheIntervalAndTakeTheChangeTime) {
    box().mode = Gearbox::kShiftPoints;
    const f32 fast = SpeedFor(1, 11000.0f);  // second gear at 6600
    box().timeSinceChange = 0.05f;
    box().Update(5000.0f, fast, 0.01f);
    EXPECT_EQ(box().targetGear, 1);  // too soon after the last change
    box().timeSinceChange = 0.2f;
    box().Update(5000.0f, fast, 0.01f);
    EXPECT_EQ(box().targetGear, 2);
    EXPECT_EQ(box().currentGear, 1);
    f32 t = 0.0f;
    while (box().changing && t < 1.0f) {
        box().Update(5000.0f, fast, 0.01f);
        t += 0.01f;
    }
    EXPECT_NEAR(t, 0.2f, 0.015f);
    EXPECT_EQ(box().currentGear, 2);
}

TEST_F(GearboxTest, HeldOrInReverseTheBoxChoosesNothing) {
    box().mode = Gearbox::kShiftPoints;
    box().timeSinceChange = 1.0f;
    const f32 fast = SpeedFor(1, 11000.0f);
    box().hold = 1;
    box().Update(5000.0f, fast, 0.01f);
    EXPECT_EQ(box().targetGear, 1);
    box().hold = 0;
    box().directionMode = Gearbox::kReverse;
    box().Update(5000.0f, fast, 0.01f);
    EXPECT_EQ(box().targetGear, 1);
    // Uncoupled, the next automatic pass couples it in first.
    box().Reset(3);
    box().directionMode = Gearbox::kUncoupled;
    box().Update(5000.0f, 0.0f, 0.01f);
    EXPECT_EQ(box().directionMode, Gearbox::kForward);
    EXPECT_EQ(box().targetGear, 1);
}

TEST_F(GearboxTest, ThePlayersChangeEndsAfterAtMostPointOneFiveSeconds) {
    box().mode = Gearbox::kPlayer;
    box().changeTime = 1.0f;
    box().ShiftUp();
    i32 steps = 0;
    while (box().changing && steps < 1000) {
        box().Update(5000.0f, 10.0f, 0.01f);
        ++steps;
    }
    EXPECT_GE(steps, 15);  // just past 0.15 s, not the change time of 1 s
    EXPECT_LE(steps, 16);
    EXPECT_EQ(box().currentGear, 2);
    // The player's mode never changes gear by itself.
    box().timeSinceChange = 1.0f;
    box().Update(5000.0f, SpeedFor(2, 50000.0f), 0.01f);
    EXPECT_EQ(box().targetGear, 2);
}

TEST_F(GearboxTest, TheClutchRampsOverTheChangeTime) {
    box().mode = Gearbox::kPlayer;
    // The wheel turns the engine faster than it runs: the clutch closes.
    const f32 w = SpeedFor(1, 6000.0f);
    i32 steps = 0;
    while (box().clutch < 1.0f && steps < 100) {
        box().Update(3000.0f, w, 0.01f);
        ++steps;
    }
    EXPECT_GE(steps, 20);  // the change time of 0.2 s, in steps of 0.01 s
    EXPECT_LE(steps, 21);
    // With the throttle open the clutch aims for 1 whatever the revs.
    body.throttle = 1.0f;
    box().Update(50000.0f, 0.0f, 0.01f);
    EXPECT_EQ(box().clutch, 1.0f);
    // Off the throttle, engine at twice the wheel's revs: half.
    body.throttle = 0.0f;
    for (int i = 0; i < 100; ++i) box().Update(12000.0f, w, 0.01f);
    EXPECT_NEAR(box().clutch, 0.5f, 1e-5f);
    // While changing it opens.
    box().ShiftUp();
    box().Update(12000.0f, w, 0.01f);
    EXPECT_NEAR(box().clutch, 0.45f, 1e-5f);
    // A stopped engine is driven by any turning wheel.
    box().Reset(1);
    box().changeTime = 0.0f;
    box().Update(0.0f, w, 0.01f);
    EXPECT_EQ(box().clutch, 1.0f);
}

TEST_F(GearboxTest, StateRoundTripsAndBadRecordsAreRefused) {
    box().Reset(2);
    box().ShiftUp();
    box().Update(5000.0f, 10.0f, 0.05f);
    u8 record[4 * Gearbox::kStateWords];
    box().SaveState(record);
    Gearbox other = box();
    other.Reset(1);
    ASSERT_TRUE(other.LoadState(record));
    EXPECT_EQ(other.currentGear, box().currentGear);
    EXPECT_EQ(other.targetGear, 3);
    EXPECT_EQ(other.clutch, box().clutch);
    EXPECT_EQ(other.changeTimer, box().changeTimer);
    EXPECT_EQ(other.changing, 1u);

    const struct {
        int word;
        u32 value;
    } kBad[] = {{0, 7}, {1, 0xFFFFFFFFu}, {2, 0x7FC00000u}, {5, 3}, {6, 2}};
    for (const auto& bad : kBad) {
        u8 damaged[sizeof record];
        std::copy(record, record + sizeof record, damaged);
        for (int b = 0; b < 4; ++b) damaged[bad.word * 4 + b] = u8(bad.value >> (8 * b));
        Gearbox check = box();
        EXPECT_FALSE(check.LoadState(damaged)) << bad.word;
        EXPECT_EQ(check.targetGear, 3);
    }
}

}  // namespace drivetrain_test
