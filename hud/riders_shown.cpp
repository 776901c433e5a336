/*
 * Tests the crash flag first, then the entrant; a bike with no entrant counts as shown.
 */
#include "hud/riders_shown.h"

#include "race/state/entrant.h"
#include "racers/bike.h"

namespace RidersShown {

bool Shown(const Bike& bike) {
    if (bike.crashFlag != 0) return false;
    if (!bike.entrant) return true;
    if (bike.entrant->out) return false;
    return bike.entrant->kind != kEntrantGhost || bike.ghostData != 0;
}

}  // namespace RidersShown
