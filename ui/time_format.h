// The time formats menus and result screens share. Times come in steps of
// 1/60 s and are shown to a number of decimals (0 to 6), cut rather than
// rounded: the shown digits are the whole units of the last decimal that
// the steps hold, so 3599 steps read 0:59 and never 0:60.
#pragma once

#include <cstddef>

#include "core/types.h"

namespace TimeFormat {

constexpr i32 kMaxDecimals = 6;
// Flags of FormatTime: 1 shows dashes whatever the time.
constexpr u32 kBlank = 1;
// Flags of FormatTimeSigned for a time of 0: 1 gives "+", 2 gives "-".
constexpr u32 kZeroPlus = 1, kZeroMinus = 2;

// "M:SS" or "M:SS.dd"; negative steps or kBlank give "--:--" and, with
// decimals, "." and a dash per decimal.
void FormatTime(char* out, size_t size, i32 steps, i32 decimals, u32 flags);
// Under a minute the seconds alone ("S.dd"), else FormatTime.
void FormatSeconds(char* out, size_t size, i32 steps, i32 decimals);
// A sign ('+' above 0, '-' below, for 0 as the flags say or a blank), then
// "SS.dd" under a minute or "M:SS.dd".
void FormatTimeSigned(char* out, size_t size, i32 steps, i32 decimals, u32 flags);
// Steps to seconds.
f32 StepsToSeconds(i32 steps);

}  // namespace TimeFormat
