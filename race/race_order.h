// The race order: the bikes sorted leader first (finished bikes by their
// finishing order, the others by laps, then by position on the lap with
// 16-bit wrap-around). A small stand-in for the full sort (displayed
// positions by scoring mode, the finish line moved behind a winner) with the
// same Sort, to be replaced by it.
#pragma once

#include "core/types.h"

struct Bike;

namespace RaceOrder {

extern Bike* order[20];
extern i32 count;

void Sort();

}  // namespace RaceOrder
