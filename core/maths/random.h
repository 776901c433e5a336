// Pseudo-random generators. `Random` is the 64-bit linear congruential
// generator; its global instance is the game's shared generator, which the
// main loop stirs with the step counter at every tick. `RandomStream` is a
// small 30-bit generator with uniform, exponential and Laplace deviates.
#pragma once

#include "core/types.h"

// A word's bits mixed so that neighbouring words give unrelated ones: the
// noise of generated content, made from a position or an index.
inline u32 MixBits(u32 x) {
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    x ^= x >> 16;
    return x;
}

struct Random {
    u64 state = 0;

    // state = state * 6364136223846793005 + 1; returns bits 21 to 51.
    u32 Next() {
        state = state * 0x5851F42D4C957F2Dull + 1u;
        return static_cast<u32>((state >> 21) & 0x7FFFFFFFu);
    }

    // Starts at zero.
    static Random global;
};

struct RandomStream {
    static constexpr u32 kModulus = 1u << 30;

    u32 state = 123456789u;
    u32 multiplier = 31415821u;

    // state = (state * multiplier + 1) mod 2^30, the product formed from
    // 15-bit halves so that every step stays within 32 bits.
    u32 Next();
    // In [0, n).
    i32 Int(i32 n);
    // In [-n, n).
    i32 SignedInt(i32 n);
    // In [0, x).
    f32 Float(f32 x);
    // In [-x, x).
    f32 SignedFloat(f32 x);
    // Standard exponential deviate (Ahrens and Dieter's algorithm SA).
    f32 Exponential();
    // Exponential deviate with a random sign.
    f32 Laplace();

    static RandomStream global;
};
