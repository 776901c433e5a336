// Where a bike's parts are drawn: the front wheel kept on the steering
// axis, the rear wheel kept on the swingarm's circle, the swingarm's angle
// and the wheels' world matrices.
#include <gtest/gtest.h>

#include <cmath>

#include "racers/bike_parts.h"

namespace bike_parts_test {

// A bike's pivots: rear axle at rest, swingarm pivot, two points on a
// raked steering axis.
BikePivots Pivots() {
    BikePivots p;
    p.count = 7;
    p.points[0] = Vec3(0.0f, 0.30f, -0.70f);
    p.points[1] = Vec3(0.0f, 0.45f, -0.10f);
    p.points[2] = Vec3(0.0f, 0.40f, 0.70f);
    p.points[3] = Vec3(0.0f, 0.95f, 0.50f);
    p.swingarmLength = Vec3::Length(p.points[0] - p.points[1]);
    Vec3::Normalize(p.steeringAxis, p.points[2] - p.points[3]);
    return p;
}

Vec3 Through(const Matrix43& m, const Vec3& p) {
    return Vec3(p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0] + m.m[3][0],
                p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1] + m.m[3][1],
                p.x * m.m[0][2] + p.y * m.m[1][2] + p.z * m.m[2][2] + m.m[3][2]);
}

void ExpectNear(const Vec3& a, const Vec3& b, f32 tol = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST(BikeParts, TheFrontWheelSlidesOnTheSteeringAxis) {
    const BikePivots p = Pivots();
    const struct {
        const char* what;
        Vec3 centre;
    } cases[] = {
        {"on the axis", p.points[2] + p.steeringAxis * 0.1f},
        {"off to the side", Vec3(0.2f, 0.40f, 0.70f)},
        {"ahead and low (the fork compressed)", Vec3(0.0f, 0.35f, 0.80f)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Vec3 f = BikeParts::FrontOnForks(p, c.centre);
        // On the line through point 2 along the axis, and the nearest such point.
        Vec3 off;
        Vec3::Cross(off, f - p.points[2], p.steeringAxis);
        EXPECT_NEAR(Vec3::Length(off), 0.0f, 1e-5f);
        EXPECT_NEAR(Vec3::Dot(c.centre - f, p.steeringAxis), 0.0f, 1e-5f);
    }
    ExpectNear(BikeParts::FrontOnForks(p, p.points[2]), p.points[2]);
}

TEST(BikeParts, TheRearWheelIsPulledOntoTheSwingarmCircle) {
    const BikePivots p = Pivots();
    const Vec3 cases[] = {p.points[0], Vec3(0.0f, 0.40f, -0.80f), Vec3(0.0f, 0.10f, -0.50f), Vec3(0.1f, 0.5f, -0.3f)};
    for (const Vec3& r : cases) {
        const Vec3 on = BikeParts::RearOnSwingarm(p, r);
        EXPECT_NEAR(Vec3::Length(on - p.points[1]), p.swingarmLength, 1e-5f);
        // The same direction from the pivot.
        Vec3 a, b, cross;
        Vec3::Normalize(a, r - p.points[1]);
        Vec3::Normalize(b, on - p.points[1]);
        Vec3::Cross(cross, a, b);
        EXPECT_NEAR(Vec3::Length(cross), 0.0f, 1e-5f);
        EXPECT_GT(Vec3::Dot(a, b), 0.0f);
    }
}

TEST(BikeParts, SwingarmAngleIsZeroAtRestPositiveAboveNegativeBelow) {
    const BikePivots p = Pivots();
    const f32 L = p.swingarmLength;
    const Vec3 arm = p.points[0] - p.points[1];
    // Points on the circle turned by a known angle about x through the pivot.
    auto turned = [&](f32 angle) {
        const f32 c = std::cos(angle), s = std::sin(angle);
        // Turning up (positive) lifts the free end, which lies behind the pivot.
        return p.points[1] + Vec3(arm.x, arm.y * c - arm.z * s, arm.y * s + arm.z * c);
    };
    const struct {
        f32 angle;
    } cases[] = {{0.0f}, {0.05f}, {0.2f}, {-0.05f}, {-0.3f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.angle);
        const Vec3 r = turned(c.angle);
        ASSERT_NEAR(Vec3::Length(r - p.points[1]), L, 1e-5f);
        const f32 got = BikeParts::SwingarmAngle(p, r);
        EXPECT_NEAR(std::fabs(got), std::fabs(c.angle), 1e-4f);
        if (c.angle > 0.0f) {
            EXPECT_GT(got, 0.0f) << "the free end rose";
        } else if (c.angle < 0.0f) {
            EXPECT_LT(got, 0.0f) << "the free end fell";
        }
    }
    EXPECT_EQ(BikeParts::SwingarmAngle(p, p.points[0]), 0.0f);
}

TEST(BikeParts, SwingarmAngleStaysFiniteWhenTheChordRoundsPastTheDiameter) {
    // The rear axle straight across the circle from its rest point: the
    // chord is the diameter, and its rounding can push asin's argument just
    // past 1 (a NaN angle before the clamp).
    BikePivots p = Pivots();
    const Vec3 across = p.points[1] * 2.0f - p.points[0];
    const f32 angles[] = {BikeParts::SwingarmAngle(p, across), BikeParts::SwingarmAngle(p, p.points[0] + (across - p.points[0]) * 1.0001f)};
    for (f32 a : angles) {
        EXPECT_TRUE(std::isfinite(a));
        EXPECT_NEAR(std::fabs(a), 3.14159265f, 1e-2f);
    }
    p.swingarmLength = 0.0f;  // points 0 and 1 meet: no arm to turn
    EXPECT_EQ(BikeParts::SwingarmAngle(p, across), 0.0f);
}

TEST(BikeParts, WheelMatricesPlaceTheDrawnCentresOnTheBike) {
    const BikePivots p = Pivots();
    const Matrix43 w = BikeParts::WorldMatrix(Vec3(10, 2, -5), Vec3(1, 0, 0), Vec3(0, 1, 0));
    // up x forward: the bike's side.
    ExpectNear(w.Row(0), Vec3(0, 0, -1));
    BikeParts::Inputs in;
    in.frontCentre = Vec3(0.0f, 0.35f, 0.80f);
    in.rearCentre = Vec3(0.0f, 0.40f, -0.80f);
    in.frontSpin = 0.7f;
    in.rearSpin = -1.1f;
    in.steerAngle = 0.2f;
    BikeParts::Matrices m;
    BikeParts::Compute(p, w, in, &m);
    ExpectNear(Through(m.front, Vec3()), Through(w, BikeParts::FrontOnForks(p, in.frontCentre)));
    ExpectNear(Through(m.rear, Vec3()), Through(w, BikeParts::RearOnSwingarm(p, in.rearCentre)));
    // The steering turn keeps the axis where it is; the rear wheel only spins about x.
    ExpectNear(Through(m.steering, p.steeringAxis), p.steeringAxis);
    const Vec3 axle = m.rear.Row(0);
    ExpectNear(axle, w.Row(0));
    EXPECT_NEAR(BikeParts::SteeringAngle(0.5f, false, 0.9f, 0.08f, -0.4f), -0.04f, 1e-7f);
    EXPECT_NEAR(BikeParts::SteeringAngle(0.5f, true, 0.9f, 0.08f, -0.4f), -0.36f, 1e-6f);
}

}  // namespace bike_parts_test
