// The race set-up: the operations that write the game settings' circuit and
// weather and fill the entrant table before the race mode is entered. Every
// add fills the next free slot and returns null (adding nothing) once the
// twenty slots are used.
#pragma once

#include "core/types.h"

struct Entrant;
class PlayerProfile;
class RosterRider;

namespace RaceSetup {

// The riders already on the grid (players' own riders never join it).
constexpr i32 kMaxUsedRiders = 20;
extern RosterRider* usedRiders[kMaxUsedRiders];
extern i32 usedRiderCount;
// Copied into local and remote players' entrants, last word first.
extern f32 sessionWords[3];
// The attract sequence's demo races so far: picks the next row of the
// attract table.
extern i32 attractCounter;

// The 17 rows of the attract table: circuit row and weather.
struct AttractRow {
    i32 circuit;
    i32 weather;
};
constexpr i32 kAttractRows = 17;
extern const AttractRow kAttractTable[kAttractRows];

// Every entrant empty, no used riders, the session words 0.
void ClearEntrants();

// "game/track" = track; the weather resolved ("real" the circuit's own,
// "random" drawn by its chances) into "game/weather", which the entrants
// added afterwards ride in; the mirror and reverse cheats from the two
// flags; "game/startpoint/filename" emptied, "instances/filename" the
// circuit's instance file, "game/startpoint/flags" 1. False, with nothing
// changed, for a track outside the circuit table.
bool SetTrack(i32 track, i32 weather, bool mirror, bool reverse);

// The next slot: kind, the player's options (when a profile is given; else
// player index -1), the rider's own fields (it joins the used riders unless
// a player made it), the grid slot, order -1, the session words (0 for
// computer riders), the rain flag from "game/weather". In a network race a
// player's display name is empty.
Entrant* AddEntrant(i32 kind, RosterRider* rider, i32 gridSlot, PlayerProfile* profile);
// A roster rider without player settings: session words 0, the rain flag
// from "game/weather" as for every entrant.
Entrant* AddRosterEntrant(RosterRider* rider, i32 gridSlot, i32 order, i32 kind);
// n computer riders of the roster in an order drawn from the step counter
// (each rider once, none already on the grid), each on the next free grid
// slot, ranked by roster index among those drawn; stops early when slots,
// grid slots or unused riders run out. Returns how many were added.
i32 AddRandomAiEntrants(i32 n);
// The circuit's season grid: rider i on grid slot i (i + 1 from skipPosition
// on when skip is set), ranked by its simulated finishing slot
// (SimRaceTime::FindSlot); returns how many were added.
i32 AddSeasonAiEntrants(i32 n, i32 skipPosition, bool skip);
// A copy of a recorded entrant (a replay's bike record): what CopyFrom
// takes, the kind, the model, the name and the logo's elements; no player,
// no rider.
Entrant* AddEntrantCopy(const Entrant& record);
void SetSessionFlags(f32 a, f32 b, f32 c);

// n local players on the first grid slots: player p rides roster rider p
// from pad p. Returns how many were added.
i32 AddLocalPlayers(i32 n);
// A quick race as the game's own start into a race makes it (no frontend
// filled the entrants): the circuit of "game/track" in the weather of
// "game/weather", player 1 on pole from its pad (keyboard or controller),
// then "game/max_bikes" - 1 computer riders.
void SetupQuickRace();

// The demo race of the attract sequence: the defaults, hard computer riders
// from the pit lane's grid, a demo that never ends by itself, no replay;
// the attract table's next row (with the start phases on for every other
// race), then "game/max_bikes" computer riders.
void SetupAttractRace();

}  // namespace RaceSetup
