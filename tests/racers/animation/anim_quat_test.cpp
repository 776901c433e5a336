// The clips' 16-bit quaternion components and the rotation blend.
#include "racers/animation/anim_quat.h"

#include <gtest/gtest.h>

#include <cmath>

namespace anim_quat_test {

TEST(AnimQuat, SixteenBitComponentsDecodeOverTheirOddScale) {
    const struct {
        i16 q;
        f32 expected;
        f32 tolerance;
    } cases[] = {
        {-32767, -1.0f, 0.0f},  // exactly
        {0, 0.0000153f, 1e-7f},
        {32767, 1.0000305f, 1e-7f},
        {-32768, -1.0000305f, 1e-7f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.q);
        EXPECT_NEAR(AnimQuat::Decode16(c.q), c.expected, c.tolerance);
    }
    EXPECT_EQ(AnimQuat::Decode16(-32767), -1.0f);
}

f32 Angle(const Quat& q) { return 2.0f * std::atan2(std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z), q.w); }

TEST(AnimQuat, SlerpTakesTheShortWayRound) {
    // a: 10 degrees about z; b: 350 degrees about z, written as its far
    // form (w < 0). Halfway the short way is 0 degrees, not 180.
    const f32 h = 0.5f * 10.0f * 3.14159265f / 180.0f;
    const Quat a(0, 0, std::sin(h), std::cos(h));
    const Quat b(0, 0, std::sin(h), -std::cos(h));  // the same as -10 degrees
    const Quat mid = AnimQuat::Slerp(a, b, 0.5f);
    EXPECT_NEAR(std::fabs(mid.w), 1.0f, 1e-5f) << "halfway between +10 and -10 degrees is no turn";
    EXPECT_NEAR(mid.z, 0.0f, 1e-5f);
    // A quarter of the way from a to b lies at +5 degrees.
    const Quat quarter = AnimQuat::Slerp(a, b, 0.25f);
    EXPECT_NEAR(Angle(quarter) * 180.0f / 3.14159265f, 5.0f, 1e-3f);
    EXPECT_NEAR(Quat::Dot(quarter, quarter), 1.0f, 1e-5f);
}

TEST(AnimQuat, NearParallelRotationsBlendLinearlyAndNormalise) {
    const struct {
        const char* what;
        Quat a, b;
    } cases[] = {
        {"equal", Quat(0, 0, 0, 1), Quat(0, 0, 0, 1)},
        {"a millionth apart", Quat(0, 0, 0, 1), Quat(0, 0, 1e-6f, 1)},
        {"dot above one (decoded, not unit)", Quat(0, 0, 0, 1.0000305f), Quat(0, 0, 0, 1.0000305f)},
        {"opposite signs of one rotation", Quat(0, 0.6f, 0, 0.8f), Quat(0, -0.6f, 0, -0.8f)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (f32 t : {0.0f, 0.3f, 1.0f}) {
            const Quat r = AnimQuat::Slerp(c.a, c.b, t);
            ASSERT_FALSE(std::isnan(r.x) || std::isnan(r.y) || std::isnan(r.z) || std::isnan(r.w));
            EXPECT_NEAR(Quat::Dot(r, r), 1.0f, 1e-5f);
            Quat unit = c.a;
            AnimQuat::ScaleInverse(unit);
            EXPECT_NEAR(std::fabs(Quat::Dot(r, unit)), 1.0f, 1e-5f) << "t " << t;
        }
    }
}

}  // namespace anim_quat_test
