// Spline cursors on our writer's oval and on small hand-made splines:
// placement, lap counting across the start line, jumps, the wrap segment,
// the lateral offset, the skid pan, the wrapped delta, the corner speed and
// the saved state.
#include <gtest/gtest.h>

#include <cmath>

#include "core/memory/byte_buffer.h"
#include "tests/track/spline_fixture.h"

namespace spline_test {

// The oval: 220 samples; 0..29 and 190..219 lie on the start straight (the
// line at sample 0), 30..79 and 140..189 on the two bends.
constexpr f32 kOval = 220;

// A plan of hand-placed samples: forward along each next step, the racing
// line on the centre, edges 6 m each side.
Circuit::SplinePlan HandPlan(const std::vector<Vec3>& points) {
    Circuit::SplinePlan plan;
    plan.name = "hand";
    const size_t n = points.size();
    for (size_t i = 0; i < n; ++i) {
        SplineSample s;
        s.centre = s.linePoint = points[i];
        Vec3::Normalize(s.forward, points[(i + 1) % n] - points[(i + n - 1) % n]);
        s.lineDirection = s.forward;
        s.negativeEdge = -6;
        s.positiveEdge = 6;
        s.lapFraction = f32(i) / f32(n);
        plan.samples.push_back(s);
    }
    return plan;
}

// A square of side 50 m, 5 m a sample, driven along +x first.
Circuit::SplinePlan Square() {
    std::vector<Vec3> points;
    const Vec3 corners[] = {Vec3(0, 0, 0), Vec3(50, 0, 0), Vec3(50, 0, 50), Vec3(0, 0, 50)};
    for (int side = 0; side < 4; ++side) {
        for (int k = 0; k < 10; ++k) {
            const Vec3& a = corners[side];
            const Vec3& b = corners[(side + 1) % 4];
            points.push_back(a + (b - a) * (f32(k) / 10));
        }
    }
    return HandPlan(points);
}

// Every test starts on the oval; some load a spline of their own over it.
class SplineCursor : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(files.Load(Circuit::OvalPlan())); }
    SplineFiles files;
};

// Moves the cursor from one lap position to another (in samples) in small
// steps; every step must be tracked.
void Ride(SplinePos& cursor, f32 from, f32 to) {
    const f32 step = to > from ? 0.5f : -0.5f;
    for (f32 at = from; step > 0 ? at <= to : at >= to; at += step) {
        ASSERT_EQ(Spline::FindNearest(cursor, PointOnLoadedSpline(at), true, true, nullptr), 1) << at;
    }
}

TEST_F(SplineCursor, LapsCountForwardsAndBackwardsButTheHighestLapOnlyRises) {
    BikeSplinePos cursor;
    EXPECT_EQ(cursor.segment, -1);
    EXPECT_EQ(cursor.lapCounter, 0);
    EXPECT_EQ(cursor.highestLap, 1);
    // The first update places the cursor: no hint, no lap counting.
    EXPECT_EQ(Spline::FindNearest(cursor, PointOnLoadedSpline(5.5f), true, true, nullptr), 0);
    EXPECT_EQ(cursor.segment, 5);

    const struct {
        f32 to;
        i16 lap, highest;
    } script[] = {
        {kOval - 3, 0, 1},       // round to just before the line
        {kOval + 5, 1, 1},       // over it: the start of lap 1
        {kOval - 5, 0, 1},       // back over it
        {kOval + 5, 1, 1},       // forwards again: no new highest lap
        {2 * kOval + 5, 2, 2},   // a whole lap
        {2 * kOval - 5, 1, 2},   // back over the line
        {2 * kOval + 30, 2, 2},  // and forwards over it again
    };
    f32 at = 5.5f;
    for (const auto& leg : script) {
        Ride(cursor, at, leg.to);
        at = leg.to;
        EXPECT_EQ(cursor.lapCounter, leg.lap) << "at " << leg.to;
        EXPECT_EQ(cursor.highestLap, leg.highest) << "at " << leg.to;
    }
}

TEST_F(SplineCursor, AJumpOfMoreThan200UnitsLandingPastTheLineCountsTheLap) {
    BikeSplinePos cursor;
    Spline::FindNearest(cursor, PointOnLoadedSpline(kOval - 25), true, true, nullptr);
    Ride(cursor, kOval - 25, kOval - 20);
    // 41.5 samples on along the straight: 207.5 m.
    u8 jumped = 0;
    EXPECT_EQ(Spline::FindNearest(cursor, PointOnLoadedSpline(21.5f), true, true, &jumped), 1);
    EXPECT_EQ(cursor.segment, 21);
    EXPECT_EQ(cursor.lapCounter, 1);
    EXPECT_EQ(jumped, 1);

    // Back over the line by small steps and forwards again: counted, but
    // not as a jump.
    Ride(cursor, 21.5f, -1);
    jumped = 0;
    EXPECT_EQ(Spline::FindNearest(cursor, PointOnLoadedSpline(0.5f), true, true, &jumped), 1);
    EXPECT_EQ(cursor.lapCounter, 1);
    EXPECT_EQ(jumped, 0);
}

TEST_F(SplineCursor, APointBeyondTheSplinesReachIsNotTracked) {
    BikeSplinePos cursor;
    Spline::FindNearest(cursor, PointOnLoadedSpline(kOval - 4), true, true, nullptr);
    Ride(cursor, kOval - 4, kOval - 1);
    // 250 m off the track just past the line: placed, but no lap.
    EXPECT_EQ(Spline::FindNearest(cursor, PointOnLoadedSpline(1.5f, -250), true, true, nullptr), 0);
    EXPECT_EQ(cursor.lapCounter, 0);
    EXPECT_EQ(cursor.segment, 1);
}

TEST_F(SplineCursor, TheWrapSegmentContinuesPastTheLastLapPosition) {
    SplinePos cursor;
    const u16 first = u16(219.0f / kOval * 65536.0f);
    u16 previous = 0;
    for (f32 t = 0.1f; t < 1.0f; t += 0.1f) {
        cursor.Set(PointOnLoadedSpline(219 + t), false);
        ASSERT_EQ(cursor.segment, 219);
        EXPECT_NEAR(cursor.t, t, 1e-4f);
        EXPECT_NEAR(cursor.lapPosition, first + t * (65536 - first), 1.0f);
        EXPECT_GT(cursor.lapPosition, previous);
        previous = cursor.lapPosition;
    }
    cursor.Set(PointOnLoadedSpline(0.5f), true);
    EXPECT_EQ(cursor.segment, 0);
    EXPECT_EQ(cursor.lapPosition, u16(0.5f / kOval * 65536.0f)) << "wrapped to a small value";
    cursor.Set(PointOnLoadedSpline(0), false);
    EXPECT_EQ(cursor.segment, 219);
    EXPECT_EQ(cursor.lapPosition, 0) << "the end of the wrap segment is the lap's start";
}

TEST_F(SplineCursor, SetSaysWhetherItSearchedTheWindow) {
    SplinePos cursor;
    EXPECT_EQ(cursor.Set(PointOnLoadedSpline(50.5f), true), 0) << "unplaced: the whole spline";
    EXPECT_EQ(cursor.segment, 50);
    EXPECT_EQ(cursor.Set(PointOnLoadedSpline(51.5f), true), 1);
    EXPECT_EQ(cursor.segment, 51);
    EXPECT_EQ(cursor.Set(PointOnLoadedSpline(52.5f), false), 0);
    EXPECT_EQ(cursor.segment, 52);
    EXPECT_EQ(cursor.Set(PointOnLoadedSpline(120.5f), true), 0) << "more than 200 units away";
    EXPECT_EQ(cursor.segment, 120);
    cursor.Reset();
    EXPECT_EQ(cursor.segment, 0);
    EXPECT_EQ(cursor.lapPosition, 0);
}

TEST_F(SplineCursor, APointBehindEverySamplePlaneIsNotPlaced) {
    // Three samples in a row, all facing +x.
    Circuit::SplinePlan plan = HandPlan({Vec3(0, 0, 0), Vec3(5, 0, 0), Vec3(10, 0, 0)});
    for (SplineSample& s : plan.samples) s.forward = s.lineDirection = Vec3(1, 0, 0);
    ASSERT_TRUE(files.Load(plan));
    SplinePos cursor;
    EXPECT_EQ(cursor.Set(Vec3(-5, 0, 0), false), 0);
    EXPECT_EQ(cursor.segment, -1);
    cursor.Set(Vec3(2, 0, 0), false);
    cursor.t = 0.5f;
    EXPECT_EQ(Spline::FindNearest(cursor, Vec3(-5, 0, 0), true, true, nullptr), 0);
    EXPECT_EQ(cursor.segment, 0) << "left where it was";
    EXPECT_EQ(cursor.t, 0.0f);
}

TEST_F(SplineCursor, TheLateralOffsetRunsFromEdgeToEdge) {
    BikeSplinePos cursor;
    for (const auto& [side, lateral] :
         {std::pair{0.0f, 0.0f}, {3.0f, 0.5f}, {-3.0f, -0.5f}, {6.0f, 1.0f}, {-9.0f, -1.5f}}) {
        Spline::FindNearest(cursor, PointOnLoadedSpline(10.5f, side), true, true, nullptr);
        EXPECT_NEAR(cursor.lateral, lateral, 1e-4f) << side;
    }
    // The interpolated cross-section.
    EXPECT_NEAR(cursor.interpolatedT, 0.5f, 1e-4f);
    EXPECT_EQ(cursor.negativeEdge, -6.0f);
    EXPECT_EQ(cursor.positiveEdge, 6.0f);
    EXPECT_EQ(cursor.channelA[0], 255.0f);
    EXPECT_NEAR(Vec3::Length(cursor.forward), 1.0f, 1e-6f);

    // Edges that are not on their sides give the edge value itself.
    Circuit::SplinePlan flat = Square();
    for (SplineSample& s : flat.samples) s.negativeEdge = s.positiveEdge = 0;
    ASSERT_TRUE(files.Load(flat));
    for (const auto& [side, lateral] : {std::pair{2.0f, 1.0f}, {-2.0f, -1.0f}}) {
        Spline::FindNearest(cursor, PointOnLoadedSpline(4.5f, side), false, true, nullptr);
        EXPECT_EQ(cursor.lateral, lateral) << side;
    }
}

TEST_F(SplineCursor, TheSkidPanDrawsTheCursorTowardsItsCentre) {
    // A box beside the start straight, outside the oval.
    OrientedBox box;
    box.origin = Vec3(0, 0, -200);
    box.axisA = Vec3(1, 0, 0);
    box.axisB = Vec3(0, 0, 1);
    box.extentA = box.extentB = box.extentAB = 200;
    Track track;
    track.skidPanBoxCount = 1;
    track.skidPanBoxes = &box;
    track.skidPanEntrance = 7;
    track.skidPanCentre = Vec3(0, 0, -200);
    Track::current = &track;

    // Far from the entrance: all skid pan.
    BikeSplinePos cursor;
    const Vec3 far(-80, 0, -260);
    EXPECT_EQ(Spline::FindNearest(cursor, far, true, false, nullptr), 1);
    EXPECT_EQ(cursor.skidPan, 1);
    EXPECT_EQ(cursor.segment, 7);
    EXPECT_EQ(cursor.centre, track.skidPanCentre);
    EXPECT_EQ(cursor.linePoint, track.skidPanCentre);
    Vec3 towards;
    Vec3::Normalize(towards, track.skidPanCentre - far);
    EXPECT_NEAR(Vec3::Length(cursor.forward - towards), 0.0f, 1e-6f);
    EXPECT_EQ(cursor.lineDirection, cursor.forward);
    EXPECT_EQ(cursor.negativeEdge, 4.0f);
    EXPECT_EQ(cursor.positiveEdge, 4.0f);
    EXPECT_EQ(cursor.channelA[0], 255.0f);
    EXPECT_EQ(cursor.channelC, 0.0f);
    EXPECT_EQ(cursor.lateral, 0.0f);

    // Near the entrance: a blend of the track's cross-section and the pan.
    const Vec3 near(35, 0, -180);
    BikeSplinePos onTrack;
    Spline::FindNearest(onTrack, near, true, true, nullptr);
    const f32 s = Vec3::Length(Spline::samples[7].centre - near) * 0.008f - 0.333f;
    ASSERT_GT(s, 0.0f);
    ASSERT_LT(s, 1.0f);
    EXPECT_EQ(Spline::FindNearest(cursor, near, true, false, nullptr), 1);
    EXPECT_EQ(cursor.segment, onTrack.segment);
    EXPECT_NEAR(Vec3::Length(cursor.centre - (onTrack.centre * (1 - s) + track.skidPanCentre * s)), 0.0f, 1e-3f);
    EXPECT_NEAR(cursor.positiveEdge, 6 * (1 - s) + 4 * s, 1e-4f);
    EXPECT_NEAR(cursor.lateral, onTrack.lateral * (1 - s), 1e-5f);

    // Computer riders keep to the spline.
    EXPECT_EQ(Spline::FindNearest(cursor, far, true, true, nullptr), 1);
    EXPECT_EQ(cursor.skidPan, 0);
}

TEST_F(SplineCursor, TheWrappedDeltaTakesTheShorterWayRound) {
    SplinePos cursor;
    const struct {
        u16 start, cursor, other;
        f32 delta;
    } cases[] = {
        {0, 0, 0, 0.0f},
        {0, 0, 6553, 6553.0f / 65535.0f},
        {0, 6553, 0, -6553.0f / 65535.0f},
        {0, 65000, 500, 1035.0f / 65535.0f},
        {0, 500, 65000, -1035.0f / 65535.0f},
        // Half a lap apart: the sign turns between 32767 and 32768.
        {0, 0, 32767, 32767.0f / 65535.0f},
        {0, 0, 32768, 32768.0f / 65535.0f - 1.0f},
        // The cursor's position is taken from the start line, other's already is.
        {16384, 16384 + 6553, 6553, 0.0f},
        {16384, 0, 0, 16383.0f / 65535.0f},
    };
    for (const auto& c : cases) {
        Spline::startLinePosition = c.start;
        cursor.lapPosition = c.cursor;
        EXPECT_NEAR(Spline::WrappedDelta(cursor, c.other), c.delta, 1e-6f) << c.cursor << " to " << c.other;
    }
}

TEST_F(SplineCursor, TheCornerSpeedAheadFallsBeforeABend) {
    SplinePos cursor;
    cursor.segment = 203;
    EXPECT_EQ(Spline::CornerSpeedAhead(cursor, 0), 70.0f) << "nothing but straight ahead";
    cursor.segment = 10;
    const f32 bend = Spline::CornerSpeedAhead(cursor, 0);
    EXPECT_GT(bend, 55.0f);
    EXPECT_LT(bend, 65.0f);

    // A right-angled corner: as slow as it gets.
    ASSERT_TRUE(files.Load(Square()));
    cursor.segment = 0;
    EXPECT_EQ(Spline::CornerSpeedAhead(cursor, 100), 30.0f);
}

TEST_F(SplineCursor, TheCurvatureTableIsSmoothedOnceRoundTheWrap) {
    ASSERT_TRUE(files.Load(Square()));
    const i32 n = Spline::count;
    auto raw = [&](i32 i) {
        return Spline::Curvature3(Spline::samples[(i + n - 5) % n].linePoint, Spline::samples[i % n].linePoint,
                                  Spline::samples[(i + 5) % n].linePoint);
    };
    EXPECT_EQ(raw(0), 0.5f) << "ten samples across a corner";
    EXPECT_EQ(raw(5), 0.0f) << "half way along a side";
    for (i32 i = 0; i < n; ++i) EXPECT_FLOAT_EQ(Spline::curvature[i], (raw(i + n - 1) + raw(i)) / 2) << i;
    EXPECT_FLOAT_EQ(Spline::curvature[0], (raw(39) + 0.5f) / 2);
}

TEST_F(SplineCursor, SegmentsLongerThanTenHaveNoLength) {
    ASSERT_TRUE(files.Load(HandPlan({Vec3(0, 0, 0), Vec3(10, 0, 0), Vec3(10, 0, 11), Vec3(3, 0, 11)})));
    EXPECT_EQ(Spline::segmentLength[0], 10.0f);
    EXPECT_EQ(Spline::segmentLength[1], 0.0f) << "11 m";
    EXPECT_EQ(Spline::segmentLength[2], 7.0f);
    EXPECT_EQ(Spline::segmentLength[3], 0.0f) << "11.4 m back to the first";
}

TEST_F(SplineCursor, APitLaneStartPastTheLineBeginsOnLapOne) {
    SplinePos cursor;
    cursor.lapPosition = 1000;
    EXPECT_FALSE(cursor.InitLapCount());
    EXPECT_EQ(cursor.lapCounter, 0);
    EXPECT_EQ(cursor.highestLap, 1);

    GameSettings::pitLaneStart.Set(true);
    EXPECT_TRUE(cursor.InitLapCount());
    EXPECT_EQ(cursor.lapCounter, 1);
    EXPECT_EQ(cursor.highestLap, 1);
    cursor.lapPosition = 40000;
    EXPECT_FALSE(cursor.InitLapCount()) << "behind the line";
    EXPECT_EQ(cursor.lapCounter, 0);
    BikeSplinePos bike;
    EXPECT_EQ(bike.lapCounter, 1);
    EXPECT_EQ(bike.lapPosition, 0);
}

TEST_F(SplineCursor, TheStateSavesAndLoads) {
    BikeSplinePos cursor;
    Spline::FindNearest(cursor, PointOnLoadedSpline(100.5f), true, true, nullptr);
    cursor.lapCounter = -2;
    cursor.highestLap = 3;
    u8 bytes[16] = {};
    ByteBuffer buffer{bytes, sizeof bytes};
    cursor.SaveState(&buffer);
    EXPECT_EQ(buffer.writePos, 8u);

    BikeSplinePos loaded;
    loaded.LoadState(&buffer);
    EXPECT_EQ(loaded.segment, 100);
    EXPECT_EQ(loaded.highestLap, 3);
    EXPECT_EQ(loaded.lapCounter, -2);
    EXPECT_EQ(Spline::FindNearest(loaded, PointOnLoadedSpline(100.5f), true, true, nullptr), 1);

    // A short buffer leaves what it does not hold.
    BikeSplinePos partial;
    ByteBuffer shortBuffer{bytes, sizeof bytes, 6};
    partial.LoadState(&shortBuffer);
    EXPECT_EQ(partial.segment, 100);
    EXPECT_EQ(partial.highestLap, 3);
    EXPECT_EQ(partial.lapCounter, 0);

    // A segment the spline does not have leaves the cursor unplaced.
    for (i32 bad : {220, -7, 0x7FFFFFFF}) {
        bytes[0] = u8(bad);
        bytes[1] = u8(bad >> 8);
        bytes[2] = u8(bad >> 16);
        bytes[3] = u8(bad >> 24);
        ByteBuffer damaged{bytes, sizeof bytes, 8};
        BikeSplinePos c;
        c.LoadState(&damaged);
        EXPECT_EQ(c.segment, -1) << bad;
        EXPECT_EQ(Spline::FindNearest(c, PointOnLoadedSpline(30.5f), true, true, nullptr), 0) << "placed afresh";
        EXPECT_EQ(c.segment, 30);
    }
}

}  // namespace spline_test
