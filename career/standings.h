// Championship points and standings: a finished race's results collected
// into standings entries (career/season_record.h: rider key, kind, value;
// -1, 0, -1 when empty), ranked, and turned into points that add up in a
// standings table of 23 entries. The results screens, the standings screen
// and the career's season read them.
//
// The race's results hold 23 entries (the 20 bikes and three more, for
// riders the race did not run): entry i always belongs to bike i. Beside
// each entry lie the laps its rider finished behind the winner's lap: the
// entry's value stays the race time in frames, and the race ranks by laps
// down first, so a lapped rider who crosses the line just after the winner
// is still behind every rider of the lead lap.
#pragma once

#include "career/season_record.h"
#include "core/types.h"

struct Bike;

namespace Championship {

// The points of a finishing position p counted from 0: 25, 20, 16, 13, then
// 15 - p, never below 0.
i32 PointsForPosition(i32 position);

}  // namespace Championship

namespace Standings {

constexpr i32 kEntries = 23;

struct RaceResults {
    StandingsEntry entries[kEntries];
    u8 lapsDown[kEntries] = {};
};

// The results of the race just run.
extern RaceResults raceResults;

// Every entry empty (key -1, kind 0, value -1), no laps down.
void Clear();
void Clear(RaceResults& results);
void Clear(StandingsEntry* entries, i32 n);

// Clears the results, then fills entry i from bike i by "game/mode": in
// arcade every bike with its arcade score; in qualifying every bike with a
// best lap, with that lap; in the other modes but "none" every finished
// bike with its race time (the lap bits dropped, kept as laps down).
void CollectRaceResults();

// The entry of a rider: a local player's rider (kind 1: the player in the
// low half of the key, the player's season slot in the high half), any
// other the roster rider it is (kind 2).
StandingsEntry EntryOf(const Bike* bike, i32 value);
// Two entries name the same rider.
bool SameRider(const StandingsEntry& a, const StandingsEntry& b);

// Fill out[0..n) with pointers to the n entries and sort them, empty
// entries last. By points: by value ascending (the smaller time first); by
// position: by value descending (the larger points or score first). Equal
// values keep the entries' order.
void SortByPoints(StandingsEntry* entries, i32 n, StandingsEntry** out);
void SortByPosition(StandingsEntry* entries, i32 n, StandingsEntry** out);
// The race's results ranked: by laps down, then by time; empty last.
void SortRaceResults(RaceResults& results, StandingsEntry* out[kEntries]);

// Ranks the results and adds the points of each rider's finishing position
// to the rider's entry of the table (a free entry when the rider has none:
// key and kind taken, value the points); sort the table with
// SortByPosition to show it. Returns the points given; a rider's points
// this round, when asked for, go to roundPoints by table index (0 for the
// others).
i32 AddPoints(StandingsEntry table[kEntries], RaceResults& results, i32 roundPoints[kEntries] = nullptr);

// Lookups over an array of entries and over an array of entry pointers
// (which may hold nulls): the entry of a rider (null when none), its index
// (-1), its rank among the pointers (its index less the nulls before it;
// -1), and the first empty entry (null).
StandingsEntry* FindEntry(StandingsEntry* entries, i32 n, const StandingsEntry& rider);
StandingsEntry** FindEntry(StandingsEntry** pointers, i32 n, const StandingsEntry& rider);
i32 IndexOf(const StandingsEntry* entries, i32 n, const StandingsEntry& rider);
i32 IndexOf(StandingsEntry* const* pointers, i32 n, const StandingsEntry& rider);
i32 RankOf(StandingsEntry* const* pointers, i32 n, const StandingsEntry& rider);
StandingsEntry* FirstFree(StandingsEntry* entries, i32 n);
StandingsEntry** FirstFree(StandingsEntry** pointers, i32 n);

}  // namespace Standings
