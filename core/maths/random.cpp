#include "core/maths/random.h"

Random Random::global;
RandomStream RandomStream::global;

u32 RandomStream::Next() {
    const u32 sLo = state & 0x7FFFu, sHi = state >> 15;
    const u32 mLo = multiplier & 0x7FFFu, mHi = multiplier >> 15;
    // Only bits 15..29 of the cross terms survive the modulus; unsigned
    // wrap-around keeps them right even for a multiplier above 2^30.
    const u32 cross = ((mLo * sHi + sLo * mHi) << 15) & 0x3FFF8000u;
    state = (cross + sLo * mLo + 1u) & (kModulus - 1u);
    return state;
}

i32 RandomStream::Int(i32 n) {
    return static_cast<i32>((static_cast<i64>(Next() >> 15) * n) >> 15);
}

i32 RandomStream::SignedInt(i32 n) {
    return static_cast<i32>(((static_cast<i64>(Next() >> 15) * n * 2) >> 15) - n);
}

f32 RandomStream::Float(f32 x) { return static_cast<f32>(Next()) * x / static_cast<f32>(kModulus); }

f32 RandomStream::SignedFloat(f32 x) { return static_cast<f32>(Next()) * (2.0f * x) / static_cast<f32>(kModulus) - x; }

f32 RandomStream::Exponential() {
    // q[k-1] = sum over i = 1..k of (ln 2)^i / i!
    static constexpr f32 q[8] = {0.6931472f, 0.9333737f, 0.9888778f, 0.9984959f,
                                 0.9998293f, 0.9999833f, 0.9999986f, 0.9999999f};
    f32 a = 0.0f;
    // A uniform of exactly 0 would double forever; near 2^30 the f32
    // conversion can round up to 1.
    f32 u = Float(1.0f);
    while (u <= 0.0f || u >= 1.0f) u = Float(1.0f);
    for (;;) {
        u += u;
        if (u > 1.0f) break;
        a += q[0];
    }
    u -= 1.0f;
    if (u <= q[0]) return a + u;
    int i = 0;
    f32 uMin = Float(1.0f);
    do {
        const f32 uStar = Float(1.0f);
        if (uStar < uMin) uMin = uStar;
        ++i;
    } while (i < 7 && u > q[i]);
    return a + uMin * q[0];
}

f32 RandomStream::Laplace() {
    const f32 e = Exponential();
    return Int(2) ? e : -e;
}
