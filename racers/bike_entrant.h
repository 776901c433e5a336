// What the race's timing, order and results read of a bike's entrant, in one
// place: its kind, whether it is out of the classification, the local player
// it belongs to and the roster rider it is. A bike without an entrant is an
// empty slot.
#pragma once

#include "core/types.h"

struct Bike;

namespace BikeEntrant {

// The entrant's kind (EntrantKind), kEntrantEmpty without an entrant.
i32 Kind(const Bike* bike);
// Out of the classification: ranked after everyone else.
bool IsOut(const Bike* bike);
// The local player (0..3) of a local player's entrant, -1 for any other.
i32 LocalPlayer(const Bike* bike);
// The roster rider's identifier, -1 when the entrant is none.
i32 RosterRider(const Bike* bike);

}  // namespace BikeEntrant
