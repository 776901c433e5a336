// The two lap times a rider reads: the current lap (frozen on the lap just
// finished for a few seconds from the second lap on) and the best lap
// (blinking after a new best), each with whether it shows in red.
#pragma once

#include <cstddef>

#include "core/types.h"

struct Bike;

namespace LapTimes {

constexpr size_t kTextSize = 32;

// The current lap's text; with split non-null, the paused time apart
// (signed) in *split, else added to the time. True when red.
bool CurrentLapText(const Bike& bike, i32 raceFrame, char* out, char* split);
// The best lap's text (empty during the off half of a blink). True when
// red (never so far).
bool BestLapText(const Bike& bike, i32 raceFrame, char* out);

}  // namespace LapTimes
