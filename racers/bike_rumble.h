// Force feedback from a race bike: the bike keeps its rumble state, and once
// a step after its own update the race turns what the bike, its rider, the
// race clock and the cameras say into the rumble's input for the player's
// pad (core/input/rumble.h does the rest).
#pragma once

#include "core/input/rumble.h"

struct Bike;

namespace Rumble {
// At bike creation: a fresh state stamped with the race clock, kept by the
// bike (null when it cannot be allocated; the bike then has no rumble).
RumbleState* CreateBikeState(Bike* bike);
// When the bike goes away.
void ReleaseBikeState(Bike* bike);
// What this step of the bike gives the rumble.
RumbleInput InputOf(const Bike& bike);
// Once a step for each bike, after its own update.
void UpdateBike(Bike* bike);
}  // namespace Rumble
