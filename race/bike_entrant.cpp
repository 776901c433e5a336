#include "race/bike_entrant.h"

#include "race/entrant.h"
#include "racers/bike.h"

namespace BikeEntrant {

i32 Kind(const Bike* bike) { return bike && bike->entrant ? bike->entrant->kind : i32(kEntrantEmpty); }

// The entrant table carries no classification flag yet: nobody is out.
bool IsOut(const Bike*) { return false; }

i32 LocalPlayer(const Bike* bike) {
    if (Kind(bike) != kEntrantLocalPlayer) return -1;
    const i32 p = bike->entrant->profileIndex;
    return p >= 0 && p < 4 ? p : 0;
}

// The entrant table names no roster rider yet: the slot stands for one.
i32 RosterRider(const Bike* bike) { return bike ? bike->index : -1; }

}  // namespace BikeEntrant
