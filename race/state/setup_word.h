// A bike set-up word as the bike reads it: five fields packed into 16 bits
// (a 2, b 2, c 4, d 4, e 4 bits from the lowest), each turned into a value
// of -1..1.
#pragma once

#include "core/types.h"

namespace SetupWord {

constexpr u32 kValues = 5;

// a - 1 (tyres), (c - 5) x 0.2, (d - 5) x 0.2 and (e - 5) x 0.2 (front and
// back suspension, wheelbase), b - 1 (gearing).
void Values(u16 word, f32 (&values)[kValues]);

}  // namespace SetupWord
