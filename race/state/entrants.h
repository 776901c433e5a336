// The race's entrant table: twenty slots that the race set-up (race_setup.h)
// fills before a race, with the count of slots used (the next free one), and
// the rider counts the bikes' creation writes back.
#pragma once

#include "core/types.h"
#include "race/state/entrant.h"

namespace Entrants {

constexpr i32 kMax = 20;
extern Entrant table[kMax];
// The next free slot.
extern i32 count;

// Counts written by Bikes::CreateForRace: local humans (kind 1), humans
// (kinds 1 and 2), computer riders (kinds 3 and 4).
extern i32 localHumanCount;
extern i32 humanCount;
extern i32 computerCount;

// Every slot empty (kind 0, flag bytes 0, player index -1, session words 0,
// no rider), the counts 0.
void Clear();
// The slot whose local player plays on pad; null when none does.
Entrant* LocalPlayerOnPad(i32 pad);

}  // namespace Entrants
