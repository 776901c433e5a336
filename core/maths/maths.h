// Room core/maths: scalar functions, vectors, matrices, quaternions, bounding
// boxes, the fast sine, random numbers, float arrays, colours and small
// value records.
// This header is the room's front door.
//
// Single-precision scalar functions and the table-driven fast sine and
// cosine.
#pragma once

#include <cmath>

#include "core/types.h"

namespace Math {

inline constexpr f32 kPi = 3.14159265358979f;
inline constexpr f32 kHalfPi = 1.57079632679490f;
inline constexpr f32 kTwoPi = 6.28318530717959f;

inline f32 Sin(f32 x) { return std::sin(x); }
inline f32 Cos(f32 x) { return std::cos(x); }
inline f32 Tan(f32 x) { return std::tan(x); }
inline f32 Asin(f32 x) { return std::asin(x); }
inline f32 Acos(f32 x) { return std::acos(x); }
inline f32 Atan(f32 x) { return std::atan(x); }
// 2 to the power x * log2(e).
inline f32 Exp(f32 x) { return std::exp2(x * 1.44269504088896f); }
inline f32 Log(f32 x) { return std::log(x); }
inline f32 Log10(f32 x) { return std::log10(x); }
inline f32 Sqrt(f32 x) { return std::sqrt(x); }
// Returns the fraction and stores the integer part.
inline f32 Modf(f32 x, f32* integer) { return std::modf(x, integer); }
inline f32 Pow(f32 x, f32 y) { return std::pow(x, y); }
inline f32 Ceil(f32 x) { return std::ceil(x); }
inline f32 Floor(f32 x) { return std::floor(x); }
// Remainder of x / y with the sign of x.
inline f32 Fmod(f32 x, f32 y) { return std::fmod(x, y); }
// The same remainder, without the library call where x is within y of
// [0, y), as an angle kept within a turn is after a step: fmod is exact,
// and there it is x itself, or x - y, which is exact for y <= x <= 2y.
// Anything else (y not above 0, a NaN, an infinity) goes to std::fmod.
inline f32 FmodNear(f32 x, f32 y) {
    if (x >= 0.0f) {
        if (x < y) return x;
        if (x < y + y) return x - y;
    } else if (x > -y) {
        return x;
    }
    return std::fmod(x, y);
}

// The fast sine table has 4096 steps over a full turn (plus the closing
// entry); one step is 2*pi/4096 radians.
inline constexpr int kSinTableSteps = 4096;
inline constexpr f32 kSinTableScale = static_cast<f32>(4096.0 / 6.283185307179586);

// Fills the table. A static initialiser already does so; calling it again
// is harmless.
void InitSinTable();
// Linear interpolation in the table; exact 0 for 0, odd in x. NaN for a
// non-finite x.
f32 FastSin(f32 x);
// Exact 1 for 0, even in x.
f32 FastCos(f32 x);

}  // namespace Math
