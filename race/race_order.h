// The race order: the bikes sorted leader first (finished bikes by their
// finishing order, the others by laps, then by position on the lap with
// 16-bit wrap-around); a bike that passes its lap limit is given its
// finishing place in its race-result word. A small stand-in for the full
// sort (displayed positions by scoring mode, the finish line moved behind a
// winner) with the same Sort, to be replaced by it.
#pragma once

#include "core/types.h"

struct Bike;

namespace RaceOrder {

extern Bike* order[20];
extern i32 count;

// Bikes that have finished so far.
extern i32 finished;

// A new race: nobody has finished.
void Reset();
// Finishing places for the bikes just past their lap limit, then the order.
void Sort();

}  // namespace RaceOrder
