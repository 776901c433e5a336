// A rider's look as a network race carries it, from the rider a player
// rides and back into a rider of the race. A roster rider travels as its
// index and ratings; a player's own rider as its ratings, its two keys (the
// initials' and the number's: style, three colours and the key's text in
// the scheme's fourth colour) and its eight livery slots, and every machine
// rebuilds it into a rider of its own for the race.
#pragma once

#include "core/types.h"
#include "net/net_rider_look.h"

class RosterRider;
struct Season;

namespace NetRiderLooks {

// Created riders a race can hold.
constexpr i32 kPoolSize = 16;

// The look of the rider a player rides (null: the default look).
RiderLook FromRider(const RosterRider* rider);
// A created rider's look into a season record: an empty name, the
// nickname "unknown", the look's keys and livery, the race number read
// from the number key's text (digits only, 0..99, else 0) and the four
// ratings, each into both fields of its pair.
void ToSeason(const RiderLook& look, Season& season, i32 identity);

// The race's riders made from created riders' looks: emptied at each
// set-up; null once all 16 are taken.
void ResetPool();
RosterRider* PoolRider(const RiderLook& look);

}  // namespace NetRiderLooks
