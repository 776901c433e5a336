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
// is still behind every rider of the lead lap. A rider still on the track
// when the results are taken (the player left them before the field came
// in) has his place in the race order beside his entry, and the time his
// pace so far gives him at the line: he ranks behind every finisher, in the
// order the race had them.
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
    // 0 for a finisher (or an empty entry); for a rider still racing, 1 +
    // his place in the race order.
    u8 stillRacing[kEntries] = {};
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
// bike with its race time (the lap bits dropped, kept as laps down), and
// every other rider of the race (not a ghost) still racing (see above).
void CollectRaceResults();
// The time at the line of a rider still racing: the race time so far t
// (frames) and the distance covered and still to ride (in laps) at the
// pace so far; a rider who has covered under a tenth of a lap rides the
// rest at the given pace (frames a lap) instead. At least t + 1.
i32 EstimatedFinish(i32 t, f64 covered, f64 remaining, f64 fallbackPace);

// The entry of a rider: a local player's rider (kind 1: the player in the
// low half of the key, the player's season slot in the high half), any
// other the roster rider it is (kind 2).
StandingsEntry EntryOf(const Bike* bike, i32 value);
// Two entries name the same rider.
bool SameRider(const StandingsEntry& a, const StandingsEntry& b);

// Fill out[0..n) with pointers to the n entries and sort them, empty
// entries last; equal values keep the entries' order. The names are the
// championship code's own and read the other way round from what they do:
// SortByPoints sorts by value ascending (the smaller time first: a round's
// times), SortByPosition by value descending (the larger points or score
// first: the standings).
void SortByPoints(StandingsEntry* entries, i32 n, StandingsEntry** out);
void SortByPosition(StandingsEntry* entries, i32 n, StandingsEntry** out);
// The race's results ranked: the finishers by laps down, then by time; the
// riders still racing in their race order; empty last.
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
