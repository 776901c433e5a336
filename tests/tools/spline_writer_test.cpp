// Our spline writer's circuits: the oval's shape and turns, and a loop that
// is a drivable track: it never meets itself, starts on a straight, and its
// racing line cuts to the inside of every turn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tools/circuit/spline_files.h"

namespace spline_writer_test {

f32 GroundDistance(const Vec3& a, const Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

TEST(SplineWriter, TheOvalHasTwoBendsTurningTheSameWay) {
    const Circuit::SplinePlan oval = Circuit::OvalPlan();
    ASSERT_EQ(oval.samples.size(), 220u);
    EXPECT_FLOAT_EQ(oval.lapLength, 1100.0f);
    ASSERT_EQ(oval.turns.size(), 2u);
    for (const Circuit::TurnRecord& turn : oval.turns) {
        EXPECT_EQ(turn.kind, Circuit::kTurnSharp + 1) << turn.name << ": a 79.6 m radius towards the positive side";
    }
    EXPECT_EQ(oval.turns[0].name, "Turn 1");
    // Each bend's 50 samples belong to its turn; the straights' middles to none.
    for (int i = 30; i < 80; ++i) EXPECT_EQ(oval.samples[i].turnIndex, 0) << i;
    for (int i = 140; i < 190; ++i) EXPECT_EQ(oval.samples[i].turnIndex, 1) << i;
    for (int i : {0, 10, 105, 115, 210}) EXPECT_EQ(oval.samples[i].turnIndex, -1) << i;
    EXPECT_EQ(oval.splits, (std::vector<u32>{73, 146}));
    EXPECT_EQ(oval.samples[0].centre, Vec3(0, 0, -f32(250 / 3.14159265358979)));
    EXPECT_EQ(oval.samples[0].forward, Vec3(1, 0, 0));
}

TEST(SplineWriter, TheLoopIsADrivableTrack) {
    const Circuit::SplinePlan loop = Circuit::LoopPlan();
    const int n = int(loop.samples.size());
    ASSERT_EQ(n, 1000);
    EXPECT_GE(loop.turns.size(), 6u);
    EXPECT_EQ(loop.samples[0].turnIndex, -1) << "the start line lies on a straight";
    for (int i = 0; i < n; ++i) {
        const SplineSample& s = loop.samples[i];
        // Far along the lap the track never comes back within two widths.
        for (int j = i + 12; j < n && j < i + n - 12; ++j) {
            ASSERT_GT(GroundDistance(s.centre, loop.samples[j].centre), 4 * Circuit::kHalfWidth) << i << " " << j;
        }
        // No corner tighter than the track is wide.
        const Vec3& a = loop.samples[(i + n - 1) % n].centre;
        const Vec3& b = loop.samples[(i + 1) % n].centre;
        const f32 turn = std::acos(std::clamp(Vec3::Dot(s.centre - a, b - s.centre) / 25.0f, -1.0f, 1.0f));
        EXPECT_LT(turn, 5.0f / 20.0f) << "radius under 20 m at " << i;
        // The racing line stays on the road, on the inside of the turn.
        EXPECT_LE(std::fabs(s.signedValue), 0.6f);
        if (s.turnIndex >= 0) {
            const bool towardsPositive = loop.turns[s.turnIndex].kind % 2 == 1;
            const f32 inside = towardsPositive ? s.signedValue : -s.signedValue;
            EXPECT_GT(inside, -0.05f) << i;
        }
    }
}

TEST(SplineWriter, TheSameSeedGivesTheSameBytes) {
    EXPECT_EQ(Circuit::EncodeSpline(Circuit::LoopPlan(300, 5)), Circuit::EncodeSpline(Circuit::LoopPlan(300, 5)));
    EXPECT_NE(Circuit::EncodeSpline(Circuit::LoopPlan(300, 5)), Circuit::EncodeSpline(Circuit::LoopPlan(300, 6)));
}

}  // namespace spline_writer_test
