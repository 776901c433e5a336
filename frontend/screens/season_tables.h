// What the career's screens read from a season's tables: which table a
// round shows, its classified rows sorted for display, and the rider names
// of its entries.
#pragma once

#include "career/season_record.h"
#include "core/types.h"

namespace SeasonTables {

// The rows a round shows in a table mode (0 the round's results in times,
// 1 the standings after the round, 2 the points won in the round; both in
// points): none beyond the
// season's counter; the mode's table before it; at the counter itself only
// the results, and only once the next round state has passed 2.
const StandingsEntry* TableFor(const Season& season, i32 round, i32 mode);
// The classified entries (kind not 0) of a row of 23.
i32 RowCount(const StandingsEntry* row);
// The 23 entries in display order: the classified ones first, by value
// (lowest first in mode 0, else highest first), then the empty ones.
void Sort(const StandingsEntry* row, i32 mode, const StandingsEntry* out[Season::kGrid]);
// The rider's name ("" for an entry naming nothing known).
const char* NameOf(const StandingsEntry& entry);
// True when the entry is the season's own rider.
bool IsSeasonRider(const Season& season, const StandingsEntry& entry);

}  // namespace SeasonTables
