/*
 * Converts counts of 1/60 s steps to text in integer arithmetic, leaving floating point to
 * StepsToSeconds. The formatters clamp the decimals, cut the steps into units of the last decimal
 * and let Fraction write the digits after the point. They join the pieces with snprintf, which
 * shortens the text to the buffer and terminates it; a buffer of size 0 is left untouched.
 */
#include "ui/time_format.h"

#include <cstdio>

namespace TimeFormat {

namespace {

i32 ClampDecimals(i32 d) { return d < 0 ? 0 : (d > kMaxDecimals ? kMaxDecimals : d); }

i64 Power10(i32 d) {
    i64 p = 1;
    for (i32 i = 0; i < d; ++i) p *= 10;
    return p;
}

// A time split into whole minutes, seconds and units of the last decimal,
// all cut from the steps in integers.
struct Split {
    i64 minutes, seconds, fraction;
};

Split SplitSteps(i64 steps, i32 d) {
    const i64 unit = Power10(d);
    // Multiplying before dividing keeps the fraction, and 64 bits hold the largest i32 times
    // 1000000. For 61 steps and 2 decimals, 6100 / 60 is 101 units: 0 minutes, 1 second and 1
    // hundredth, shown as 0:01.01.
    const i64 units = steps * unit / 60;
    return {units / (60 * unit), units / unit % 60, units % unit};
}

// ".dd" for d decimals, or nothing.
void Fraction(char* out, size_t size, i64 fraction, i32 d) {
    if (d == 0) {
        if (size) out[0] = '\0';
        return;
    }
    std::snprintf(out, size, ".%0*lld", int(d), static_cast<long long>(fraction));
}

}  // namespace

void FormatTime(char* out, size_t size, i32 steps, i32 decimals, u32 flags) {
    if (size == 0) return;
    const i32 d = ClampDecimals(decimals);
    if (steps < 0 || (flags & kBlank)) {
        // Room for the point, six dashes and the terminator.
        char dashes[kMaxDecimals + 2] = ".";
        for (i32 i = 0; i < d; ++i) dashes[1 + i] = '-';
        dashes[d + 1] = '\0';
        std::snprintf(out, size, "--:--%s", d > 0 ? dashes : "");
        return;
    }
    const Split t = SplitSteps(steps, d);
    char fraction[24];
    Fraction(fraction, sizeof fraction, t.fraction, d);
    std::snprintf(out, size, "%lld:%02lld%s", static_cast<long long>(t.minutes), static_cast<long long>(t.seconds),
                  fraction);
}

void FormatSeconds(char* out, size_t size, i32 steps, i32 decimals) {
    if (size == 0) return;
    const i32 d = ClampDecimals(decimals);
    if (steps >= 3600) {
        FormatTime(out, size, steps, d, 0);
        return;
    }
    // Under a minute, a negative time too, with its sign.
    const i64 magnitude = steps < 0 ? -i64(steps) : i64(steps);
    const i64 unit = Power10(d);
    const i64 units = magnitude * unit / 60;
    char fraction[24];
    Fraction(fraction, sizeof fraction, units % unit, d);
    // The sign depends on the cut value, so no minus stands before a zero: -1 step is 0.0 at one
    // decimal but -0.01 at two.
    std::snprintf(out, size, "%s%lld%s", steps < 0 && units > 0 ? "-" : "", static_cast<long long>(units / unit),
                  fraction);
}

void FormatTimeSigned(char* out, size_t size, i32 steps, i32 decimals, u32 flags) {
    if (size == 0) return;
    const i32 d = ClampDecimals(decimals);
    char sign = ' ';
    if (steps > 0) {
        sign = '+';
    } else if (steps < 0) {
        sign = '-';
    } else if (flags & kZeroPlus) {
        sign = '+';
    } else if (flags & kZeroMinus) {
        sign = '-';
    }
    // Widened before negating, since the lowest i32 has no positive counterpart in 32 bits.
    const i64 magnitude = steps < 0 ? -i64(steps) : i64(steps);
    const Split t = SplitSteps(magnitude, d);
    char fraction[24];
    Fraction(fraction, sizeof fraction, t.fraction, d);
    if (t.minutes == 0) {
        // The sign comes from the uncut steps, so -1 step at one decimal reads -00.0 here.
        std::snprintf(out, size, "%c%02lld%s", sign, static_cast<long long>(t.seconds), fraction);
    } else {
        std::snprintf(out, size, "%c%lld:%02lld%s", sign, static_cast<long long>(t.minutes),
                      static_cast<long long>(t.seconds), fraction);
    }
}

f32 StepsToSeconds(i32 steps) { return f32(steps) * 0.016666668f; }

}  // namespace TimeFormat
