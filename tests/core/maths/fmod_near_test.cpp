// Math::FmodNear against the library's fmod, bit for bit: the wheels' spin
// angle goes through it every sub-step, and replays depend on every bit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "core/maths/maths.h"

namespace {

u32 Bits(f32 v) {
    u32 b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// The same value, or NaN for NaN.
bool Same(f32 a, f32 b) { return std::isnan(a) ? std::isnan(b) : Bits(a) == Bits(b); }

TEST(MathsFmodNear, GivesTheLibrarysRemainderBitForBit) {
    const f32 inf = std::numeric_limits<f32>::infinity();
    const f32 nan = std::numeric_limits<f32>::quiet_NaN();
    const f32 tiny = std::numeric_limits<f32>::denorm_min();
    const f32 big = std::numeric_limits<f32>::max();
    const f32 divisors[] = {Math::kTwoPi, 6.2831855f, 1.0f, 0.1f, 3.0f, 1e-30f, tiny, 1e30f, big,
                            0.0f,         -0.0f,      -2.0f, inf, -inf, nan};
    for (const f32 y : divisors) {
        std::vector<f32> xs = {0.0f, -0.0f, tiny, -tiny, big, -big, inf, -inf, nan, 1e-20f, -1e-20f, 12345.678f,
                               -12345.678f};
        // Round every edge of the quick ranges: 0, y, 2y, 3y and their
        // negatives, a step either side.
        for (const f32 k : {-3.0f, -2.0f, -1.0f, 1.0f, 2.0f, 3.0f}) {
            const f32 edge = k * y;
            xs.insert(xs.end(), {edge, std::nextafter(edge, inf), std::nextafter(edge, -inf)});
        }
        // And a spread over -3y .. 3y.
        for (int i = -300; i <= 300; ++i) xs.push_back(y * (f32(i) * 0.01f));
        for (const f32 x : xs) {
            EXPECT_TRUE(Same(Math::FmodNear(x, y), std::fmod(x, y)))
                << x << " mod " << y << ": " << Math::FmodNear(x, y) << " against " << std::fmod(x, y);
        }
    }
}

}  // namespace
