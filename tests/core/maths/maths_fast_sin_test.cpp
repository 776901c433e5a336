/*
 * Holds the table-driven sine and cosine to the library's within one table step. That step, 2 pi /
 * kSinTableSteps, is a fair bound because the slope of a sine never exceeds 1, so an angle off by
 * one step moves the result by at most that much. Non-finite angles must give NaN, and the scalar
 * wrappers are checked mostly on negative input, where rounding direction shows.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/maths/maths.h"

namespace {

TEST(MathsFastSin, WithinOneTableStepOfTheLibrary) {
    const float step = Math::kTwoPi / Math::kSinTableSteps;
    const float angles[] = {1e-4f, 0.1f, 0.5f, 1.0f, Math::kHalfPi, 2.0f, Math::kPi, 4.0f, 3 * Math::kHalfPi,
                            Math::kTwoPi - 1e-3f, Math::kTwoPi, 7.0f, 100.0f, 1000.0f, 12345.678f};
    Math::InitSinTable();  // again: harmless
    for (float a : angles) {
        for (float x : {a, -a}) {
            EXPECT_NEAR(Math::FastSin(x), std::sin(x), step) << x;
            EXPECT_NEAR(Math::FastCos(x), std::cos(x), step) << x;
            // Compared exactly: a sign change of the angle must land on the same table entry, not
            // merely a close one.
            EXPECT_EQ(Math::FastSin(-x), -Math::FastSin(x)) << x;
            EXPECT_EQ(Math::FastCos(-x), Math::FastCos(x)) << x;
        }
    }
    EXPECT_NEAR(Math::FastSin(Math::kHalfPi), 1.0f, step);
    EXPECT_NEAR(Math::FastSin(-Math::kHalfPi), -1.0f, step);
    EXPECT_EQ(Math::FastSin(0.0f), 0.0f);
    EXPECT_EQ(Math::FastCos(0.0f), 1.0f);
    EXPECT_EQ(Math::FastCos(-0.0f), 1.0f);
}

TEST(MathsFastSin, HugeAndNonFiniteInputs) {
    // Far beyond the table the step index still wraps; the f32 angle has
    // long lost its fraction there, so only the range is checked.
    for (float x : {3e9f, -5e12f, 3e38f}) {
        const float s = Math::FastSin(x);
        EXPECT_TRUE(std::isfinite(s)) << x;
        EXPECT_LE(std::fabs(s), 1.0f);
    }
    EXPECT_TRUE(std::isnan(Math::FastSin(INFINITY)));
    EXPECT_TRUE(std::isnan(Math::FastCos(-INFINITY)));
    EXPECT_TRUE(std::isnan(Math::FastSin(NAN)));
}

TEST(MathsScalar, LibraryWrappers) {
    float whole = 0;
    // Modf cuts towards zero, so -2.75 splits into -2 and -0.75, whereas Floor below takes -1.5
    // down to -2.
    EXPECT_FLOAT_EQ(Math::Modf(-2.75f, &whole), -0.75f);
    EXPECT_EQ(whole, -2.0f);
    EXPECT_EQ(Math::Ceil(-1.5f), -1.0f);
    EXPECT_EQ(Math::Floor(-1.5f), -2.0f);
    // The remainder keeps the sign of the dividend: -7 = -2 * 3 - 1.
    EXPECT_FLOAT_EQ(Math::Fmod(-7.0f, 3.0f), -1.0f);
    EXPECT_NEAR(Math::Exp(1.0f), 2.7182818f, 1e-6f);
    EXPECT_FLOAT_EQ(Math::Pow(2.0f, 10.0f), 1024.0f);
}

}  // namespace
