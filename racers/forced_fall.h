// A knock that throws a bike's rider off in a chosen way, for the race
// program and the tests: the body is crashed and given the motion from
// which the rider's fall start reads a lowside, a highside, a failed endo
// or a failed wheelie.
#pragma once

#include "core/types.h"

struct Bike;

namespace ForcedFall {

enum Kind : i32 { kLowside, kHighside, kEndo, kWheelie };

// "lowside", "highside", "endo" or "wheelie"; false for anything else.
bool Parse(const char* name, Kind* out);
const char* Name(Kind kind);
// Crashes the bike's body with the kind's motion: sideways and level with little
// (lowside) or a fast roll (highside), or straight on pitching forward
// (endo) or back (wheelie). Nothing for a bike without a body.
void Knock(Bike* bike, Kind kind);

}  // namespace ForcedFall
