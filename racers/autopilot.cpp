/*
 * Searches the bike table for the local player on the given pad and merges that bike's suggestion;
 * the first match ends the search.
 */
#include "racers/autopilot.h"

#include "core/input/pads.h"
#include "race/state/entrant.h"
#include "racers/bike.h"
#include "racers/bikes.h"

namespace Autopilot {

void FillPad(i32 pad, PadState* state) {
    for (i32 i = 0; i < Bikes::count; ++i) {
        const Bike* b = Bikes::table[i];
        if (!b || !b->entrant || b->entrant->kind != kEntrantLocalPlayer || b->entrant->controllerIndex != pad) continue;
        PadState::Merge(state, b->aiSuggestion);
        return;
    }
}

}  // namespace Autopilot
