#include "racers/bike_entrant.h"

#include "race/state/entrant.h"
#include "race/state/roster_rider.h"
#include "racers/bike.h"

namespace BikeEntrant {

i32 Kind(const Bike* bike) { return bike && bike->entrant ? bike->entrant->kind : i32(kEntrantEmpty); }

bool IsOut(const Bike* bike) { return bike && bike->entrant && bike->entrant->out != 0; }

i32 LocalPlayer(const Bike* bike) {
    if (Kind(bike) != kEntrantLocalPlayer) return -1;
    const i32 p = bike->entrant->playerIndex;
    return p >= 0 && p < 4 ? p : 0;
}

// A bike without a roster rider (a player's own, a replay's) stands for
// the rider of its slot.
i32 RosterRider(const Bike* bike) {
    if (!bike) return -1;
    const ::RosterRider* rider = bike->entrant ? bike->entrant->rider : nullptr;
    return rider && !rider->IsCreatedRider() ? rider->Identifier() : bike->index;
}

}  // namespace BikeEntrant
