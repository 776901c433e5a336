// The nine designs a created rider's keys can take, beside the
// nationalities: each design's name, the name of the bike built on it (the
// number key's design chooses the rider's bike) and the engine of each of
// the ten bike values a design's bike can have.
#pragma once

#include "core/types.h"

namespace RiderStyles {

constexpr i32 kCount = 9;
constexpr i32 kBikeValues = 10;

// Index 0..8; index 0's name outside.
const char* StyleName(i32 style);
const char* BikeName(i32 style);
// Bike value 0..9; "" outside.
const char* EngineOf(i32 bikeValue);
// The design's own three colours (0xRRGGBB words, the keys' order): a new
// rider's keys start in them; index 0's outside.
void DefaultColours(i32 style, u32 out[3]);

}  // namespace RiderStyles
