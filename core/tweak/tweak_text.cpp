/*
 * Turns value text into numbers and narrows doubles to smaller types; out-of-range input ends at a
 * limit or an infinity instead of in an undefined cast.
 */
#include "core/tweak/tweak_text.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "core/tweak/tweak_var.h"

namespace TweakText {

void Out::AddFloat(f32 value) {
    char text[64];
    TweakVar::FormatFloat(value, text, sizeof text);
    Add(text);
}

i32 ParseInt(const char* text) {
    const long long v = std::strtoll(text, nullptr, 10);
    // strtoll stops at its own 64-bit limits, so even a longer digit string ends at INT32_MAX or
    // INT32_MIN; text without a number gives 0.
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<i32>(v);
}

f64 ParseFloat(const char* text, const char** end) {
    char* stop = nullptr;
    const f64 v = std::strtod(text, &stop);
    if (end) *end = stop;
    return v;
}

f32 ToF32(f64 value) {
    if (value > FLT_MAX) return HUGE_VALF;
    if (value < -FLT_MAX) return -HUGE_VALF;
    return static_cast<f32>(value);
}

f32 ToFiniteF32(f64 value) {
    if (std::isnan(value)) return 0.0f;
    if (value > FLT_MAX) return FLT_MAX;
    if (value < -FLT_MAX) return -FLT_MAX;
    return static_cast<f32>(value);
}

i32 ToI32(f64 value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0) return INT32_MAX;
    if (value <= -2147483648.0) return INT32_MIN;
    return static_cast<i32>(value);
}

f64 Clamp(f64 value, f64 lo, f64 hi) {
    if (std::isnan(value)) return lo;
    // The lower bound is tested last, so it wins: Clamp(5, 10, 0) goes to 0, then to 10.
    if (value > hi) value = hi;
    if (value < lo) value = lo;
    return value;
}

}  // namespace TweakText
