/*
 * Pins the output of two pseudo-random generators, so that a change in their arithmetic shows up
 * as a different sequence. Random is checked against known values, RandomStream against a plain
 * 64-bit calculation and then for the ranges and means of its derived deviates. Except for the
 * check of Random::global, each test works on its own local generator.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/maths/random.h"

namespace {

TEST(Random, KnownSequenceFromZero) {
    Random r;
    EXPECT_EQ(r.Next(), 0u);
    EXPECT_EQ(r.state, 1u);
    // The result matches bits 21 to 51 of the state after the step; in state 1 those bits are
    // zero, which gives the first 0.
    EXPECT_EQ(r.Next(), 262236772u);
    EXPECT_EQ(r.state, 0x5851F42D4C957F2Eull);
    // Always 31 bits.
    for (int i = 0; i < 1000; ++i) EXPECT_LT(r.Next(), 0x80000000u);
}

// This holds only while no earlier test in the same process draws from the shared generator.
TEST(Random, GlobalStartsAtZero) { EXPECT_EQ(Random::global.state, 0u); }

TEST(RandomStream, AgreesWithWideArithmetic) {
    const u32 multipliers[] = {31415821u, 1u, 0x3FFFFFFFu, 0x7FFFu, 0x8000u, 0xFFFFFFFFu, 1103515245u};
    const u32 seeds[] = {0u, 1u, 123456789u, 0x3FFFFFFFu, 0xFFFFFFFFu};
    for (u32 m : multipliers) {
        for (u32 seed : seeds) {
            RandomStream s;
            s.state = seed;
            s.multiplier = m;
            u64 wide = seed;
            for (int i = 0; i < 20000; ++i) {
                // The product of two 32-bit values plus 1 still fits in 64 bits, so this reference
                // never wraps before the reduction to 30 bits.
                wide = (wide * m + 1) % (1u << 30);
                ASSERT_EQ(s.Next(), wide) << "multiplier " << m << " seed " << seed << " step " << i;
            }
        }
    }
    RandomStream zero;
    zero.state = 0;
    zero.multiplier = 987654321u;
    EXPECT_EQ(zero.Next(), 1u);
}

TEST(RandomStream, GlobalStartsAtItsSeed) {
    RandomStream fresh;
    EXPECT_EQ(fresh.state, 123456789u);
    EXPECT_EQ(fresh.multiplier, 31415821u);
}

TEST(RandomStream, DeviatesStayInRange) {
    RandomStream s;
    double expSum = 0, laplaceSum = 0;
    // The start state is fixed, so the same draws come on each run. With 20000 of them the
    // standard error of the exponential mean is about 0.007, far inside the 0.05 allowed.
    const int n = 20000;
    for (int i = 0; i < n; ++i) {
        const i32 k = s.Int(10);
        EXPECT_GE(k, 0);
        EXPECT_LT(k, 10);
        const i32 j = s.SignedInt(5);
        EXPECT_GE(j, -5);
        EXPECT_LT(j, 5);
        const f32 f = s.Float(2.0f);
        EXPECT_GE(f, 0.0f);
        EXPECT_LE(f, 2.0f);
        const f32 g = s.SignedFloat(3.0f);
        EXPECT_GE(g, -3.0f);
        EXPECT_LE(g, 3.0f);
        const f32 e = s.Exponential();
        EXPECT_GE(e, 0.0f);
        expSum += e;
        laplaceSum += s.Laplace();
    }
    // Mean 1 for the exponential, 0 for the Laplace deviate.
    EXPECT_NEAR(expSum / n, 1.0, 0.05);
    EXPECT_NEAR(laplaceSum / n, 0.0, 0.05);
}

TEST(RandomStream, ExponentialSurvivesAZeroUniform) {
    // state 0x3FFFFFFF with multiplier 1 steps to 0: the uniform source
    // yields exactly 0 first.
    RandomStream s;
    s.state = 0x3FFFFFFFu;
    s.multiplier = 1u;
    // The logarithm of 0 is infinite, so the deviate has to handle this draw specially.
    const f32 e = s.Exponential();
    EXPECT_TRUE(std::isfinite(e));
    EXPECT_GE(e, 0.0f);
}

}  // namespace
