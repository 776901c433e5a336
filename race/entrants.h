// The race's entrant table: twenty slots filled by the race set-up before a
// race, and the rider counts the bikes' creation writes back. A small
// stand-in for the full race set-up (rider records, profiles, the session
// words): the same table and AddEntrant, to be replaced by it.
#pragma once

#include "core/types.h"
#include "race/entrant.h"

namespace Entrants {

constexpr i32 kMax = 20;
extern Entrant table[kMax];
extern i32 count;

// Counts written by Bikes::CreateForRace: local humans (kind 1), humans
// (kinds 1 and 2), computer riders (kinds 3 and 4).
extern i32 localHumanCount;
extern i32 humanCount;
extern i32 computerCount;

// Every slot empty (kind 0), the counts 0.
void Clear();

}  // namespace Entrants

namespace RaceSetup {

// "game/track" = track, and "game/weather" = the weather chosen, resolved
// for the circuit: "real" takes the circuit's own, "random" draws by the
// circuit's chances (CircuitTable::ResolveWeather). The entrants added
// afterwards ride in it. False, with nothing changed, for a track outside
// the circuit table.
bool SetTrack(i32 track, u32 weather);

// Fills the next slot with the kind, the bike model and the grid slot (the
// model's name, cut to fit), wet when "game/weather" is rainy; null when
// the table is full.
Entrant* AddEntrant(i32 kind, const char* model, i32 gridSlot);

}  // namespace RaceSetup
