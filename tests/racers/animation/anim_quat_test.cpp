// The clips' 16-bit quaternion components and the rotation blend.
#include "racers/animation/anim_quat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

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

// The many-pair blend gives each pair exactly what Slerp gives it (replays
// re-run the riders' poses): edge cases (the far side, a dot above one,
// near-parallel, zero, not unit, opposite), clip-like decoded rotations and
// seeded random pairs, at weights including 0 and 1, over counts that end
// within a group of four and within a block. Where Slerp gives NaN (inputs
// of NaN or infinity) the blend must give NaN there too.
TEST(AnimQuat, SlerpManyIsSlerpBitForBit) {
    const f32 nan = std::numeric_limits<f32>::quiet_NaN(), inf = std::numeric_limits<f32>::infinity();
    std::vector<Quat> a = {Quat(0, 0, 0, 1),       Quat(0, 0, 0.0871557f, 0.9961947f), Quat(0, 0, 0, 1.0000305f),
                           Quat(0, 0, 0, 1),       Quat(0, 0.6f, 0, 0.8f),             Quat(0, 0, 0, 0),
                           Quat(0.5f, 0.5f, 0.5f, 0.5f), Quat(1, 0, 0, 0),              Quat(0, 0, 0, 1),
                           Quat(0.1f, 0.2f, 0.3f, 0.9f), Quat(nan, 0, 0, 1),            Quat(inf, 0, 0, 1),
                           Quat(-0.0f, 0, 0, -1),  Quat(3, -4, 12, 0.5f)};
    std::vector<Quat> b = {Quat(0, 0, 0, 1),       Quat(0, 0, 0.0871557f, -0.9961947f), Quat(0, 0, 0, 1.0000305f),
                           Quat(0, 0, 1e-6f, 1),   Quat(0, -0.6f, 0, -0.8f),            Quat(0, 0, 0, 0),
                           Quat(-0.5f, 0.5f, -0.5f, 0.5f), Quat(0, 1, 0, 0),             Quat(0, 0, 0, -1),
                           Quat(0.1f, 0.2f, 0.3f, 0.9f), Quat(0, 0, 0, 1),             Quat(0, 0, 0, 1),
                           Quat(0, 0, 0, 1),       Quat(-0.25f, 0.125f, 7, -2)};
    std::mt19937 random(20261214);
    std::uniform_int_distribution<int> component(-32768, 32767);
    std::uniform_real_distribution<f32> wide(-1.25f, 1.25f), tiny(-1e-6f, 1e-6f);
    auto decoded = [&] {
        const i16 q[4] = {i16(component(random)), i16(component(random)), i16(component(random)),
                          i16(component(random))};
        return AnimQuat::Decode(q);
    };
    for (int i = 0; i < 3000; ++i) {
        const Quat p = i % 2 ? decoded() : Quat(wide(random), wide(random), wide(random), wide(random));
        Quat q = decoded();
        switch (i % 5) {
            case 0: q = p; break;  // a settled pose
            case 1: q = Quat(p.x + tiny(random), p.y + tiny(random), p.z + tiny(random), p.w); break;
            case 2: q = Quat(-p.x, -p.y, -p.z, -p.w); break;
            default: break;
        }
        a.push_back(p);
        b.push_back(q);
    }
    auto bits = [](f32 v) {
        u32 u;
        std::memcpy(&u, &v, sizeof u);
        return u;
    };
    for (f32 t : {0.0f, 1e-7f, 0.2f, 0.3f, 0.5f, 0.6f, 0.729f, 0.99999994f, 1.0f}) {
        SCOPED_TRACE(t);
        for (u32 count : {u32(a.size()), 1u, 3u, 4u, 5u, 31u, 32u, 33u, 70u}) {
            std::vector<Quat> out(count, Quat(7, 7, 7, 7));
            AnimQuat::SlerpMany(a.data(), b.data(), t, out.data(), count);
            for (u32 i = 0; i < count; ++i) {
                const Quat want = AnimQuat::Slerp(a[i], b[i], t);
                const f32 got4[4] = {out[i].x, out[i].y, out[i].z, out[i].w};
                const f32 want4[4] = {want.x, want.y, want.z, want.w};
                for (int c = 0; c < 4; ++c) {
                    if (std::isnan(want4[c])) {
                        EXPECT_TRUE(std::isnan(got4[c])) << "pair " << i << " component " << c;
                    } else {
                        ASSERT_EQ(bits(got4[c]), bits(want4[c])) << "pair " << i << " of " << count << " component " << c;
                    }
                }
            }
        }
    }
}

}  // namespace anim_quat_test
