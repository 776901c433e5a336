// The computer riders' planning: the curvature table, the target speed
// over the look-ahead window with its overrides, the obstacle times, the
// threat list, the lane choice, the pedal decisions kept per rider and the
// offset racing-line point where the spline has a long segment.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/tweak/tweak_kinds.h"
#include "racers/ai/ai_controller.h"
#include "racers/ai/ai_plan.h"
#include "racers/ai/ai_tweaks.h"
#include "racers/bike.h"
#include "tests/support/tweak_values_guard.h"
#include "track/spline.h"

namespace ai_plan_test {

namespace at = AiTweaks;

// A straight spline along +z held in the test: samples 5 m apart, edges at
// -4 and +6, the racing line at lateral 0.5.
class StraightSpline {
public:
    explicit StraightSpline(i32 n) : samples_(size_t(n)), curvature_(size_t(n), 0.0f), lengths_(size_t(n), 5.0f) {
        for (i32 i = 0; i < n; ++i) {
            SplineSample& s = samples_[size_t(i)];
            s.centre = Vec3(0, 0, 5.0f * f32(i));
            s.forward = Vec3(0, 0, 1);
            s.negativeEdge = -4.0f;
            s.positiveEdge = 6.0f;
            s.signedValue = 0.5f;
        }
        Spline::samples = samples_.data();
        Spline::count = n;
        Spline::curvature = curvature_.data();
        Spline::segmentLength = lengths_.data();
        Spline::lapLength = 5.0f * f32(n);
    }
    ~StraightSpline() { Spline::Clear(); }
    StraightSpline(const StraightSpline&) = delete;
    StraightSpline& operator=(const StraightSpline&) = delete;

    std::vector<SplineSample> samples_;
    std::vector<f32> curvature_;
    std::vector<f32> lengths_;
};

class AiPlan : public ::testing::Test {
protected:
    void SetUp() override { Ai::BuildCurveTable(&Ai::curve); }
    TestSupport::TweakValuesGuard guard_{"ai/"};
};

TEST_F(AiPlan, TheCurveTableInterpolatesAndHoldsItsEnds) {
    struct Case {
        const char* values;
        f32 maxCurve;
        f32 c;
        f32 mph;
    };
    const Case kCases[] = {
        {"[ 100, 50, 20 ]", 0.3f, 0.0f, 100.0f},   // the first value
        {"[ 100, 50, 20 ]", 0.3f, 0.05f, 75.0f},   // half-way to the second
        {"[ 100, 50, 20 ]", 0.3f, 0.15f, 35.0f},   // half-way from the second to the third
        {"[ 100, 50, 20 ]", 0.3f, 0.3f, 20.0f},    // the max curve: the last value
        {"[ 100, 50, 20 ]", 0.3f, 5.0f, 20.0f},    // beyond it too
        {"[ 100, 50, 20 ]", 0.3f, -1.0f, 100.0f},  // below 0 the first
        {"[ 42 ]", 0.3f, 0.0f, 42.0f},             // one value answers for every curvature
        {"[ 42 ]", 0.3f, 0.29f, 42.0f},
        {"[ 42 ]", 0.3f, 3.0f, 42.0f},
    };
    for (const Case& k : kCases) {
        at::curveSpeeds.SetFromText(k.values, false);
        at::curveMaxCurve.Set(k.maxCurve);
        Ai::CurveTable t;
        Ai::BuildCurveTable(&t);
        EXPECT_NEAR(t.SpeedFor(k.c), k.mph, 1e-3f) << k.values << " at " << k.c;
    }
}

TEST_F(AiPlan, ASettingsLineThatEmptiesTheCurveLeavesTheBuiltInList) {
    at::curveSpeeds.SetFromText("[ ]", false);
    ASSERT_EQ(at::curveSpeeds.count, 0u);
    Ai::CurveTable t;
    Ai::BuildCurveTable(&t);
    ASSERT_EQ(t.count, i32(at::kBuiltInCurveCount));
    EXPECT_FLOAT_EQ(t.SpeedFor(0.0f), 200.0f);
    EXPECT_FLOAT_EQ(t.SpeedFor(1.0f), 20.805f);
    EXPECT_TRUE(std::isfinite(t.step) && t.step > 0.0f);
}

TEST_F(AiPlan, BrakingDistanceAndTheSpeedFromAStoppingDistance) {
    // 12.8 m/s^2 by default: 40 m/s to rest in 62.5 m.
    EXPECT_FLOAT_EQ(Ai::BrakingDistance(40.0f, 0.0f, 0.0f), 62.5f);
    EXPECT_FLOAT_EQ(Ai::BrakingDistance(40.0f, 20.0f, -10.0f), 60.0f);
    EXPECT_FLOAT_EQ(Ai::SpeedFromStoppingDistance(62.5f, 0.0f, 0.0f), 40.0f);
    EXPECT_FLOAT_EQ(Ai::SpeedFromStoppingDistance(0.0f, 30.0f, 0.0f), 30.0f);
    // Speeding up over the distance cannot end slower than it began.
    EXPECT_FLOAT_EQ(Ai::SpeedFromStoppingDistance(10.0f, 1.0f, 10.0f), 100000.0f);
}

// The window of a straight: curvature c everywhere, 5 m between points.
Ai::Work Window(f32 c) {
    Ai::Work w;
    for (i32 i = 0; i < Ai::kWindow; ++i) {
        w.curvature[i] = c;
        w.distance[i] = 5.0f * f32(i + 1);
    }
    return w;
}

f32 Expected(f32 mph, i32 i) {
    const f32 v = mph * Ai::kMilesPerHour;
    return 0.9f * std::sqrt(v * v + 2.0f * 12.8f * 1.5f * 5.0f * f32(i + 1));
}

TEST_F(AiPlan, TheTargetSpeedTable) {
    StraightSpline spline(400);
    at::curveSpeeds.SetFromText("[ 60 ]", false);
    Ai::BuildCurveTable(&Ai::curve);
    struct Case {
        const char* what;
        i32 start, end;
        // Override 2 and 5: point, range, speed (mph).
        i32 point2, range2;
        f32 speed2;
        i32 point5, range5;
        f32 speed5;
        i32 cursor;
        f32 expected;
        i32 endAfter;
    };
    const Case kCases[] = {
        {"the first point of the window limits", 5, 50, -1, 0, 0, -1, 0, 0, 10, Expected(60, 5), 50},
        {"overrides at -1 with range 0 never match", 5, 50, -1, 0, 1, -1, 0, 1, 0, Expected(60, 5), 50},
        {"an override slows its span", 5, 50, 16, 1, 20, -1, 0, 0, 10, Expected(20, 5), 50},
        {"the higher-numbered override wins", 5, 50, 15, 0, 20, 15, 0, 40, 10, Expected(40, 5), 50},
        {"... whichever is slower", 5, 50, 15, 0, 40, 15, 0, 20, 10, Expected(20, 5), 50},
        {"positions wrap round the lap", 5, 50, 1, 0, 0, -1, 0, 0, 395, Expected(0, 6), 50},
        {"an end past the window is written back", 5, 80, -1, 0, 0, -1, 0, 0, 10, Expected(60, 5), 50},
        {"a start at the end finds nothing", 10, 10, -1, 0, 0, -1, 0, 0, 10, 1000.0f, 10},
    };
    for (const Case& k : kCases) {
        at::lookAheadStart.Set(k.start);
        at::lookAheadEnd.Set(k.end);
        at::overridePoint[2].Set(k.point2);
        at::overrideRange[2].Set(k.range2);
        at::overrideSpeed[2].Set(k.speed2);
        at::overridePoint[5].Set(k.point5);
        at::overrideRange[5].Set(k.range5);
        at::overrideSpeed[5].Set(k.speed5);
        const Ai::Work w = Window(0.1f);
        EXPECT_NEAR(Ai::PlanSpeed(w, k.cursor, nullptr), k.expected, 1e-3f) << k.what;
        EXPECT_EQ(at::lookAheadEnd.Get(), k.endAfter) << k.what;
    }
    // With no room to brake an override of 1 mph gives 0.4 m/s, and the
    // clamp holds the target at 20.
    at::lookAheadStart.Set(5);
    at::lookAheadEnd.Set(50);
    at::distMultiplier.Set(0.0f);
    at::overridePoint[0].Set(15);
    at::overrideRange[0].Set(100);
    at::overrideSpeed[0].Set(1.0f);
    EXPECT_FLOAT_EQ(Ai::PlanSpeed(Window(0.1f), 10, nullptr), 20.0f);
}

TEST_F(AiPlan, ObstacleTimes) {
    struct Case {
        f32 ahead, speed, theirs, seconds;
    };
    const Case kCases[] = {
        {1.5f, 30, 10, 0.0f},      // exactly 1.5 m ahead: alongside
        {-1.5f, 30, 10, 0.0f},     // exactly 1.5 m behind: alongside
        {0.0f, 0, 50, 0.0f},
        {1.6f, 30, 20, 0.16f},     // closing at 10 m/s
        {20.0f, 30.5f, 30, 20.0f}, // closing slower than the least relative speed: 1 m/s
        {20.0f, 30, 30.5f, 20.0f}, // drawing away a little still counts at 1 m/s
        {20.0f, 10, 30, 10.0f},    // drawing away: no threat
        {-10.0f, 10, 30, 0.5f},    // closing from behind at 20 m/s
        {-10.0f, 30, 10, 10.0f},   // leaving it behind: no threat
        {-10.0f, 10, 10.5f, 10.0f},
    };
    for (const Case& k : kCases) {
        EXPECT_NEAR(Ai::ObstacleTime(k.ahead, k.speed, k.theirs), k.seconds, 1e-5f)
            << k.ahead << " m ahead at " << k.speed << " against " << k.theirs;
    }
}

// A cleared list filled from the front, told how far it is filled, shifts
// only the filled part: the same list, entry for entry, as shifting it all,
// through runs of equal times, times past the largest and a full list.
TEST_F(AiPlan, AThreatListToldItsFillHoldsTheSameEntries) {
    u32 seed = 7u;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (i32 run = 0; run < 300; ++run) {
        f32 all[Ai::kMaxViews], part[Ai::kMaxViews];
        i32 allViews[Ai::kMaxViews], partViews[Ai::kMaxViews];
        for (i32 k = 0; k < Ai::kMaxViews; ++k) {
            all[k] = part[k] = Ai::kNoThreat;
            allViews[k] = partViews[k] = -1;
        }
        i32 filled = 0;
        const i32 inserts = 1 + run % 26;
        for (i32 i = 0; i < inserts; ++i) {
            // Coarse times repeat; some reach past the cleared time.
            const f32 t = f32(next() % 24) * 0.5f;
            const bool a = Ai::InsertThreat(all, allViews, t, i);
            const bool b = Ai::InsertThreat(part, partViews, t, i, filled);
            ASSERT_EQ(a, b) << "run " << run << " insert " << i;
            if (b) filled = std::min(filled + 1, Ai::kMaxViews);
            ASSERT_EQ(std::memcmp(all, part, sizeof all), 0) << "run " << run << " insert " << i;
            ASSERT_EQ(std::memcmp(allViews, partViews, sizeof allViews), 0) << "run " << run << " insert " << i;
        }
    }
}

TEST_F(AiPlan, ThreatsInsertAfterEqualTimesAndDropTheLargest) {
    f32 times[Ai::kMaxViews];
    i32 views[Ai::kMaxViews];
    for (i32 k = 0; k < Ai::kMaxViews; ++k) {
        times[k] = Ai::kNoThreat;
        views[k] = -1;
    }
    EXPECT_TRUE(Ai::InsertThreat(times, views, 2.0f, 0));
    EXPECT_TRUE(Ai::InsertThreat(times, views, 1.0f, 1));
    EXPECT_TRUE(Ai::InsertThreat(times, views, 2.0f, 2));
    EXPECT_FALSE(Ai::InsertThreat(times, views, 10.0f, 3));  // not below the largest
    EXPECT_EQ(views[0], 1);
    EXPECT_EQ(views[1], 0);
    EXPECT_EQ(views[2], 2);  // after the equal time
    EXPECT_EQ(times[3], Ai::kNoThreat);
    // A full list drops its largest.
    for (i32 k = 0; k < Ai::kMaxViews; ++k) times[k] = f32(k);
    EXPECT_TRUE(Ai::InsertThreat(times, views, 0.5f, 9));
    EXPECT_EQ(times[1], 0.5f);
    EXPECT_EQ(times[Ai::kMaxViews - 1], f32(Ai::kMaxViews - 2));
}

TEST_F(AiPlan, LaneChoiceWithTies) {
    struct Case {
        const char* what;
        f32 times[Ai::kLanes];
        i32 desired, current, chosen;
    };
    const Case kCases[] = {
        {"the most time wins", {1000, 1000, 2, 3, 1, 5, 1000, 1000}, 3, 3, 1},
        {"a tie goes to the lane nearer the desired", {1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000}, 5, 3, 5},
        {"two equally near: the lower", {1000, 1000, 9, 1000, 9, 1000, 1000, 1000}, 2, 3, 1},
        {"... of two equal ones beside the desired", {0, 0, 4, 0, 4, 0, 0, 0}, 3, 3, 2},
        {"the search stays within two lanes", {1000, 1, 1, 1, 1, 1, 1, 1000}, 0, 4, 2},
        {"and inside lanes 1 to 6", {1000, 5, 5, 5, 5, 5, 5, 1000}, 0, 0, 1},
        {"at the other edge", {1000, 5, 5, 5, 5, 5, 5, 1000}, 7, 7, 6},
        {"far outside the track", {1000, 5, 5, 5, 5, 5, 5, 1000}, 7, 40, 6},
    };
    for (const Case& k : kCases) EXPECT_EQ(Ai::ChooseLane(k.times, k.desired, k.current), k.chosen) << k.what;
}

TEST_F(AiPlan, EachRiderKeepsItsOwnPedalsInTheDeadBand) {
    Bike a, b;
    AiController first(&a), second(&b);
    first.Reset();
    second.Reset();
    Ai::Work w;
    // The first rider is slow and opens the throttle fully.
    w.steer = 0.0f;
    w.following = true;
    w.targetSpeed = 30.0f;
    Ai::ComputePedals(&first, &w, 20.0f, 0.0f, false);
    EXPECT_FLOAT_EQ(first.accelTarget, 1.0f);
    // The second is within the dead band (half a metre a second too fast):
    // it keeps its own shut throttle.
    w.targetSpeed = 30.0f;
    Ai::ComputePedals(&second, &w, 30.5f, 0.0f, false);
    EXPECT_FLOAT_EQ(second.accelTarget, 0.0f);
    EXPECT_FLOAT_EQ(second.brakeTarget, 0.0f);
    EXPECT_FLOAT_EQ(w.leanTarget, 0.0f);
    // Too fast: the brake, the rider leaning back; a lifted front wheel
    // leans fully back.
    w.targetSpeed = 30.0f;
    Ai::ComputePedals(&second, &w, 31.1f, 0.0f, false);
    EXPECT_FLOAT_EQ(second.accelTarget, 0.0f);
    EXPECT_NEAR(second.brakeTarget, 0.1f * 0.8f, 1e-5f);
    EXPECT_NEAR(w.leanTarget, -0.88f, 1e-5f);
    w.targetSpeed = 30.0f;
    Ai::ComputePedals(&first, &w, 29.0f, 0.0f, true);
    EXPECT_FLOAT_EQ(w.leanTarget, -1.0f);
    // Back in the dead band the first still holds its own last decision.
    w.targetSpeed = 30.0f;
    Ai::ComputePedals(&first, &w, 30.5f, 0.0f, false);
    EXPECT_FLOAT_EQ(first.accelTarget, 0.9f);
}

TEST_F(AiPlan, TheBodysAppliedSteeringBoostsSpeedAndTurn) {
    Bike a;
    AiController rider(&a);
    Ai::Work w;
    w.steer = 0.4f;
    w.following = false;
    w.targetSpeed = 20.0f;
    // The body's applied steering beyond the rider's, on the same side of
    // 0: both boosted.
    Ai::ComputePedals(&rider, &w, 30.0f, 0.6f, false);
    EXPECT_FLOAT_EQ(w.targetSpeed, 40.0f);
    EXPECT_FLOAT_EQ(w.turnTarget, 0.8f);
    // Short of it: neither.
    w.targetSpeed = 20.0f;
    Ai::ComputePedals(&rider, &w, 30.0f, 0.1f, false);
    EXPECT_FLOAT_EQ(w.targetSpeed, 20.0f);
    EXPECT_FLOAT_EQ(w.turnTarget, 0.4f);
    // Steering beyond 1 slows the target and is held to 1.
    w.steer = 1.5f;
    w.targetSpeed = 20.0f;
    Ai::ComputePedals(&rider, &w, 30.0f, 1.0f, false);
    EXPECT_FLOAT_EQ(w.targetSpeed, 16.0f);
    EXPECT_FLOAT_EQ(w.turnTarget, 1.0f);
}

// The window as first written, one sample at a time with the wrap tested
// at each: the window filled in runs must hold the same bits.
void ReferenceWindow(Ai::Work* w, i32 cursorSample) {
    const i32 n = Spline::count;
    const i32 s = n > 0 ? ((cursorSample + 1) % n + n) % n : 0;
    f32 sum = 0.0f;
    for (i32 i = 0, p = s; i < Ai::kWindow; ++i, p = p + 1 < n ? p + 1 : 0) {
        w->curvature[i] = Spline::curvature ? Spline::curvature[p] : 0.0f;
        sum += Spline::segmentLength ? Spline::segmentLength[p] : 0.0f;
        w->distance[i] = sum;
    }
    f32 curvy = 0.0f;
    for (i32 i = 1; i <= 9; ++i) curvy += w->curvature[i];
    w->curviness = std::min(5.0f, curvy) * 0.2f;
}

// Splines shorter and longer than the window, lengths whose sums round,
// every cursor sample and some outside the spline: the same window bits.
TEST_F(AiPlan, TheWindowHoldsTheStepwiseSumsAtEverySample) {
    u32 seed = 99u;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return f32(seed >> 8) * (1.0f / 16777216.0f);
    };
    for (const i32 n : {1, 3, 7, 49, 50, 51, 120}) {
        StraightSpline spline(n);
        for (i32 i = 0; i < n; ++i) {
            spline.lengths_[size_t(i)] = next() < 0.1f ? 0.0f : 0.1f + 9.9f * next();
            spline.curvature_[size_t(i)] = next() * 0.3f;
        }
        for (i32 c = -n - 3; c < 2 * n + 3; ++c) {
            Ai::Work got, want;
            Ai::FillWindow(&got, c);
            ReferenceWindow(&want, c);
            ASSERT_EQ(std::memcmp(got.curvature, want.curvature, sizeof got.curvature), 0) << n << " at " << c;
            ASSERT_EQ(std::memcmp(got.distance, want.distance, sizeof got.distance), 0) << n << " at " << c;
            ASSERT_EQ(std::memcmp(&got.curviness, &want.curviness, sizeof got.curviness), 0) << n << " at " << c;
        }
    }
}

TEST_F(AiPlan, TheOffsetLinePointAcrossALongSegment) {
    StraightSpline spline(100);
    // Segment 12 -> 13 is too long for the spline's table: its length is 0,
    // so two cumulative distances of the window are equal.
    spline.lengths_[12] = 0.0f;
    for (i32 i = 13; i < 100; ++i) spline.samples_[size_t(i)].centre.z += 30.0f;
    Ai::Work w;
    Ai::FillWindow(&w, 10);
    ASSERT_EQ(w.distance[0], w.distance[1]);
    struct Case {
        f32 D, offset;
        Vec3 expected;
    };
    // Window point i ends at the distance of spline sample 11 + i, and the
    // point between window distances i - 1 and i lies between samples
    // 9 + i and 10 + i; the line sits at 0.5 of the positive edge (3 m
    // along -x, the side axis of +z).
    const Case kCases[] = {
        {10.0f, 0.0f, Vec3(-3.0f, 0, 60.0f)},               // at a sample, just after the long segment
        {0.0f, 0.0f, Vec3(-3.0f, 0, 50.0f)},                // the cursor's own sample
        {7.5f, 0.0f, Vec3(-3.0f, 0, 57.5f)},                 // half-way along a segment
        {7.5f, -1.0f, Vec3(2.0f, 0, 57.5f)},                 // on the negative side: -0.5 of -4 m
        {7.5f, 2.0f, Vec3(-6.0f, 0, 57.5f)},                 // held to the edge
        {1e6f, 2.0f, Vec3(-15.0f, 0, 5.0f * 59 + 30.0f)},    // past the window: unclamped, 49 on
    };
    for (const Case& k : kCases) {
        const Vec3 p = Ai::OffsetLinePoint(w, 10, k.D, k.offset);
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.z)) << k.D;
        EXPECT_NEAR(p.x, k.expected.x, 1e-4f) << k.D << " " << k.offset;
        EXPECT_NEAR(p.z, k.expected.z, 1e-4f) << k.D << " " << k.offset;
    }
}

}  // namespace ai_plan_test
