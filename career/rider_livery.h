// A created rider's liveries, as its races and the create-rider screen's
// preview build them: the bike in the custom base built on the rider's
// bike, in the number key's three colours with the race number; the
// leathers in the number key's style and colours with the initials; and the
// eight livery slots as the logo on the bike's flanks.
#pragma once

#include "core/types.h"
#include "racers/livery/livery_record.h"

struct Entrant;
struct LiverySlot;
struct LiveryText;
struct PlayerRiderRecord;

namespace RiderLivery {

// The custom base of a bike (a row of the roster's bike table): the number
// key's style when that base is built on the bike, else the first base that
// is; Livery::kNoBase when none is (the bike keeps its model's paint).
u32 BikeBase(u32 style, i32 bike);
Livery::Record BikeRecord(const PlayerRiderRecord& rider, i32 bike);
Livery::Record LeathersRecord(const PlayerRiderRecord& rider);
// A livery slot as the logo element an entrant carries (a kind past the
// shapes shows nothing).
void PutSlot(const LiverySlot& slot, LiveryText* out);
// The entrant, riding the rider's bike, races in the rider's liveries.
void FillEntrant(const PlayerRiderRecord& rider, i32 bike, Entrant* e);

}  // namespace RiderLivery
