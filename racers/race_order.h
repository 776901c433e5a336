// The race order, once a step (RaceOrder::Sort, after the bikes' update):
//   1. The race order, leader first: two finished bikes by their displayed
//      positions; otherwise by a key of (lap << 16) + the position along the
//      lap from the start line, a finished bike's key being (its finish lap
//      + 1) << 16; the larger key first, on equal keys the higher bike index.
//   2. The progress order: by the position along the lap alone, larger
//      first (on equal positions the higher index).
//   3. Each bike's race-order index, and its finish lap by "game/race_end":
//      "lapcount": once a bike has won, every bike behind it that has not
//      finished finishes at its next crossing of the line; "timelimit": the
//      finish lap is the next lap until the end frame, the current lap from
//      it; "never": always the next lap, the end frame always ahead.
//   4. The best-lap order: by best lap (none last), then by bike index.
//   5. The displayed positions from 0 by "game/scoring_mode", the bikes in
//      the classification first and those out of it after: tag by tag score,
//      qualify by best lap, stunt and championship in race order, where a
//      finished bike keeps the position it finished in (stunt counts only
//      the bikes whose time is not yet up, or, out of the classification,
//      whose time is up). A bike that finishes takes its place as its race
//      result (1 the winner).
// The comparator of step 1 does not order every set of bikes consistently
// (a finished bike far down and a finished bike up front each compare by
// another rule with a bike between them), so each order is kept by an
// insertion sort over the previous step's order: the field changes little
// from one step to the next, and the sort never leaves the array whatever
// the comparator answers.
#pragma once

#include "core/types.h"

struct Bike;

namespace RaceOrder {

constexpr i32 kMax = 20;
// The bikes of the race in race order, in progress order and in best-lap
// order.
extern Bike* order[kMax];
extern Bike* progress[kMax];
extern Bike* bestLaps[kMax];
extern i32 count;

// A new race: the orders empty (the next Sort takes the bikes in index
// order).
void Reset();
void Sort();

// The race order's key of a bike: (lap << 16) + its position along the lap
// from the start line; (finish lap + 1) << 16 once it has finished.
i64 Key(const Bike* bike);
// Bike a goes before bike b in the race order.
bool Ahead(const Bike* a, const Bike* b);

}  // namespace RaceOrder
