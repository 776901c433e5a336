/*
 * Builds the same rotation in different ways (axis and angle, single axes, quaternions, a look
 * direction) and checks that the 3x3 parts agree within a tolerance; a tolerance of zero asks for
 * equal values. Reference quaternions come from a local helper instead of the library, so the
 * quaternion tests have something independent to compare with. The last tests pin edge cases of
 * vectors, planes and small records. The tests share no mutable state, so their order does not
 * matter.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/maths/maths.h"
#include "core/maths/matrix.h"
#include "core/maths/quat.h"
#include "core/maths/small_records.h"

namespace {

// Two type parameters let a Matrix33 be compared with a Matrix43. Only rows 0 to 2 are read, so a
// translation in row 3 goes unchecked here.
template <typename A, typename B>
void ExpectRotationNear(const A& a, const B& b, float tol, const char* what) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(a.m[i][j], b.m[i][j], tol) << what << " " << i << "," << j;
}

// n must have length 1, otherwise the result is not a unit quaternion. Both parts use the half
// angle: a quarter turn about Z gives z = w = 0.7071.
Quat AxisAngle(const Vec3& n, float angle) {
    const float s = std::sin(angle / 2);
    return Quat(n.x * s, n.y * s, n.z * s, std::cos(angle / 2));
}

TEST(MathsRotation, AxisRotationsAgree) {
    const float angles[] = {0.0f, 0.3f, -1.2f, 2.5f, 3.1f};
    for (float a : angles) {
        Matrix43 byAxis, fixed, fromQuat;
        Matrix33 m33, q33;
        byAxis.SetRotationAxis(Vec3(1, 0, 0), a);
        fixed.SetRotationX(a);
        m33.SetRotationX(a);
        ExpectRotationNear(byAxis, fixed, 1e-6f, "x");
        ExpectRotationNear(m33, fixed, 0.0f, "x33");
        byAxis.SetRotationAxis(Vec3(0, 1, 0), a);
        fixed.SetRotationY(a);
        ExpectRotationNear(byAxis, fixed, 1e-6f, "y");
        byAxis.SetRotationAxis(Vec3(0, 0, 1), a);
        fixed.SetRotationZ(a);
        ExpectRotationNear(byAxis, fixed, 1e-6f, "z");

        const Vec3 n(0.48f, 0.6f, 0.64f);  // unit
        byAxis.SetRotationAxis(n, a);
        fromQuat.SetRotationQuat(AxisAngle(n, a));
        q33.FromQuat(AxisAngle(n, a));
        ExpectRotationNear(byAxis, fromQuat, 1e-5f, "quat");
        ExpectRotationNear(q33, fromQuat, 0.0f, "quat33");
        // SetRotationQuat has to leave a zero translation as well, which ExpectRotationNear does
        // not look at.
        EXPECT_EQ(fromQuat.Row(3), Vec3::zero);
    }
    // A quarter turn about Y takes +X to -Z in this convention, about Z
    // takes +X to +Y.
    Matrix43 r;
    Vec3 out;
    r.SetRotationZ(Math::kHalfPi);
    Vec3::Rotate(out, Vec3(1, 0, 0), r);
    EXPECT_NEAR(out.y, 1.0f, 1e-6f);
    r.SetRotationY(Math::kHalfPi);
    Vec3::Rotate(out, Vec3(1, 0, 0), r);
    EXPECT_NEAR(out.z, -1.0f, 1e-6f);
}

TEST(MathsRotation, RotationXYIsXThenY) {
    // Only the first pair can tell the order of the factors: when one angle is zero, that factor
    // is the identity and both orders give the same product.
    const float pairs[][2] = {{0.4f, -0.9f}, {0.0f, 1.1f}, {0.7f, 0.0f}, {0.0f, 0.0f}};
    for (const auto& p : pairs) {
        Matrix33 xy, rx, ry, want;
        xy.SetRotationXY(p[0], p[1]);
        rx.SetRotationX(p[0]);
        Matrix43 ry43;
        ry43.SetRotationY(p[1]);
        for (int i = 0; i < 3; ++i) ry.SetRow(i, ry43.Row(i));
        Matrix33::Multiply(want, rx, ry);
        ExpectRotationNear(xy, want, 1e-6f, "xy");
    }
    Matrix33 none;
    none.SetRotationXY(0.0f, 0.0f);
    ExpectRotationNear(none, Matrix33::identity, 0.0f, "zero angles");
}

TEST(MathsRotation, QuatFromMatrixRoundTripsEveryBranch) {
    struct Case {
        Vec3 axis;
        float angle;
    };
    // The trace of a rotation is 1 + 2 cos(angle): about 2.76 for the angle 0.5, but about -0.98
    // for 3.0, where the dominant axis owns the largest diagonal element. The last axis mixes X
    // and Z; there Z leads with about 0.28 against -0.28.
    const Case cases[] = {
        {Vec3(0.48f, 0.6f, 0.64f), 0.5f},  // positive trace
        {Vec3(1, 0, 0), 3.0f},             // X dominates
        {Vec3(0, 1, 0), 3.0f},             // Y dominates
        {Vec3(0, 0, 1), 3.0f},             // Z dominates
        {Vec3(0.6f, 0.0f, 0.8f), 3.1f},
    };
    for (const Case& c : cases) {
        Matrix33 m, back;
        m.FromQuat(AxisAngle(c.axis, c.angle));
        Quat q;
        q.FromMatrix33(m);
        back.FromQuat(q);
        ExpectRotationNear(back, m, 1e-5f, "round trip");
        const Quat want = AxisAngle(c.axis, c.angle);
        // q and -q describe the same rotation, so the signs are matched before the components are
        // compared.
        const float sign = Quat::Dot(q, want) < 0 ? -1.0f : 1.0f;
        EXPECT_NEAR(q.x * sign, want.x, 1e-5f);
        EXPECT_NEAR(q.y * sign, want.y, 1e-5f);
        EXPECT_NEAR(q.z * sign, want.z, 1e-5f);
        EXPECT_NEAR(q.w * sign, want.w, 1e-5f);
    }
}

TEST(MathsRotation, SlerpStaysFinite) {
    const Quat a = AxisAngle(Vec3(0.48f, 0.6f, 0.64f), 0.9f);
    // Identical inputs and inputs whose dot product rounds past 1.
    const Quat nearlyA(a.x * 1.0000001f, a.y * 1.0000001f, a.z, a.w * 1.0000001f);
    // Makes sure the second input really exceeds 1 after rounding; the arc cosine of such a value
    // is NaN.
    ASSERT_GT(Quat::Dot(a, nearlyA), 1.0f);
    for (const Quat& b : {a, nearlyA}) {
        for (float t : {0.0f, 0.3f, 1.0f}) {
            Quat out;
            Quat::Slerp(out, a, b, t);
            EXPECT_FALSE(std::isnan(out.x) || std::isnan(out.y) || std::isnan(out.z) || std::isnan(out.w));
            EXPECT_NEAR(out.w, a.w, 1e-5f);
        }
    }
    // Half way from identity to a quarter turn about Z is an eighth turn.
    Quat out;
    // The expected angle is pi/4, so z = sin(pi/8) = 0.3827 and w = cos(pi/8) = 0.9239.
    Quat::Slerp(out, Quat(), AxisAngle(Vec3(0, 0, 1), Math::kHalfPi), 0.5f);
    const Quat want = AxisAngle(Vec3(0, 0, 1), Math::kHalfPi / 2);
    EXPECT_NEAR(out.z, want.z, 1e-6f);
    EXPECT_NEAR(out.w, want.w, 1e-6f);
    // No shortest-path flip: the negated target is interpolated as given.
    Quat::Slerp(out, Quat(), Quat(0, 0, 0, -1), 0.5f);
    // The dot product is -1 here, so the sine of the angle between the inputs is about zero and
    // dividing by it would not give a usable weight.
    EXPECT_FALSE(std::isnan(out.w));
}

TEST(MathsRotation, LookAlong) {
    struct Case {
        Vec3 from, to;
    };
    // The last case is almost straight down: the sideways part is only 0.005 of the length, yet
    // row 2 must still follow the true direction and not snap to the vertical.
    const Case cases[] = {
        {Vec3(0, 0, 0), Vec3(0, 0, 5)},
        {Vec3(1, 2, 3), Vec3(-4, 3, 7)},
        {Vec3(0, 0, 0), Vec3(0, 10, 0)},   // straight up: fixed basis
        {Vec3(0, 0, 0), Vec3(0.05f, -10, 0)},
    };
    for (const Case& c : cases) {
        Matrix33 m;
        m.LookAlong(c.from, c.to);
        Vec3 dir = c.to - c.from;
        dir = dir * Vec3::InvLength(dir);
        EXPECT_TRUE(Vec3::NearlyEqual(m.Row(2), dir) || Vec3::Length(m.Row(2) - dir) < 1e-6f);
        Matrix33 t, product;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) t.m[i][j] = m.m[j][i];
        Matrix33::Multiply(product, m, t);
        ExpectRotationNear(product, Matrix33::identity, 1e-5f, "orthonormal");
        Vec3 cross;
        // Orthonormal rows could still form a mirrored basis; row 0 x row 1 = row 2 rules that
        // out.
        Vec3::Cross(cross, m.Row(0), m.Row(1));
        EXPECT_LT(Vec3::Length(cross - m.Row(2)), 1e-5f) << "right-handed";
    }
    Matrix33 m;
    m.LookAlong(Vec3(0, 0, 0), Vec3(0, 0, 5));
    ExpectRotationNear(m, Matrix33::identity, 1e-6f, "along Z");
    m.LookAlong(Vec3(0, 0, 0), Vec3(3, 0, 4));
    EXPECT_EQ(m.m[0][1], 0.0f) << "side axis is horizontal";
    // The points are about 1.2e-7 apart, too close to give a direction, so the result is exactly
    // the identity.
    m.LookAlong(Vec3(1, 1, 1), Vec3(1, 1, 1.0000001f));
    ExpectRotationNear(m, Matrix33::identity, 0.0f, "points too close");
}

TEST(MathsVec3, EdgeCases) {
    // A length of 1e-6 counts as zero: the result is 0, not 1000000, so scaling by it yields a
    // zero vector.
    EXPECT_EQ(Vec3::InvLength(Vec3(0, 0, 1e-6f)), 0.0f);
    EXPECT_FLOAT_EQ(Vec3::InvLength(Vec3(0, 3, 4)), 0.2f);
    Vec3 a(1, 2, 3);
    // The true product is zero, but the target must keep its old value in this case.
    Vec3::CrossInPlace(a, a);
    EXPECT_EQ(a, Vec3(1, 2, 3));
    Vec3 x(1, 0, 0);
    Vec3::CrossInPlace(x, Vec3(0, 1, 0));
    EXPECT_EQ(x, Vec3(0, 0, 1));
    // The tolerance lies between these two differences, about 5e-7 and 1e-5.
    EXPECT_TRUE(Vec3::NearlyEqual(Vec3(1, 1, 1), Vec3(1, 1, 1.0000005f)));
    EXPECT_FALSE(Vec3::NearlyEqual(Vec3(1, 1, 1), Vec3(1, 1, 1.00001f)));
    Vec3 v(2, 4, 6);
    Vec3::DivScalar(v, 2);
    EXPECT_EQ(v, Vec3(1, 2, 3));
    Vec3::ScaleInPlace(v, 3);
    EXPECT_EQ(v, Vec3(3, 6, 9));
}

TEST(MathsPlane, FromPoints) {
    Plane p;
    // All three points have y = 2. The sign of the normal depends on the winding, hence the fabs;
    // the next check holds for either sign because d changes with it.
    p.FromPoints(Vec3(0, 2, 0), Vec3(1, 2, 0), Vec3(0, 2, 1));
    EXPECT_NEAR(std::fabs(p.normal.y), 1.0f, 1e-6f);
    EXPECT_NEAR(Vec3::Dot(p.normal, Vec3(5, 2, -7)) + p.d, 0.0f, 1e-5f);
    // Points on one line span no plane, which shows as a zero normal and a zero d.
    p.FromPoints(Vec3(0, 0, 0), Vec3(1, 1, 1), Vec3(2, 2, 2));
    EXPECT_EQ(p.normal, Vec3::zero);
    EXPECT_EQ(p.d, 0.0f);
}

TEST(SmallRecords, StoreInArgumentOrder) {
    Bytes4 b;
    b.Set(1, 2, 3, 4);
    EXPECT_EQ(b, Bytes4(1, 2, 3, 4));
    EXPECT_EQ(b.v[0], 1);
    EXPECT_EQ(b.v[3], 4);
    Rect5 r;
    r.Set(-1, 2, -3, 4, 5);
    EXPECT_EQ(r.v[0], -1);
    EXPECT_EQ(r.v[4], 5);
    Matrix43 m;
    m.Set(Vec3(1, 2, 3), Vec3(4, 5, 6), Vec3(7, 8, 9), Vec3(10, 11, 12));
    // Row i / 3, column i % 3: i = 7 reads m[2][1], which holds 8.
    for (int i = 0; i < 12; ++i) EXPECT_EQ(m.m[i / 3][i % 3], static_cast<float>(i + 1));
}

}  // namespace
