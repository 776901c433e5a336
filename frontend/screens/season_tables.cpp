/*
 * Picks the table row a screen shows for a round, counts and orders its entries and resolves them
 * to names. Rows travel as bare pointers to Season::kGrid entries, so a null from TableFor can go
 * straight into RowCount and Sort.
 */
#include "frontend/screens/season_tables.h"

#include <algorithm>

#include "career/player_profiles.h"
#include "career/roster.h"

namespace SeasonTables {

const StandingsEntry* TableFor(const Season& season, i32 round, i32 mode) {
    if (round < 0 || round >= i32(Season::kRounds) || mode < 0 || mode > 2) return nullptr;
    if (round > season.roundCounter) return nullptr;
    // The mode has no say here: with the counter at 4, round 4 gives the results row in modes 0, 1
    // and 2 alike, or null while nextState is 2 or less.
    if (round == season.roundCounter) return season.nextState > 2 ? season.results[round] : nullptr;
    const Season::Table* tables[3] = {&season.results, &season.standings, &season.pointsWon};
    return (*tables[mode])[round];
}

i32 RowCount(const StandingsEntry* row) {
    if (!row) return 0;
    return i32(std::count_if(row, row + Season::kGrid, [](const StandingsEntry& e) { return e.kind != 0; }));
}

void Sort(const StandingsEntry* row, i32 mode, const StandingsEntry* out[Season::kGrid]) {
    // The output points into row, which must outlive it.
    for (u32 i = 0; i < Season::kGrid; ++i) out[i] = row ? &row[i] : nullptr;
    if (!row) return;
    // Times lowest first; points highest first.
    const bool highestFirst = mode != 0;
    std::stable_sort(out, out + Season::kGrid, [highestFirst](const StandingsEntry* a, const StandingsEntry* b) {
        if ((a->kind == 0) != (b->kind == 0)) return b->kind == 0;
        // Two empty entries compare equal, keeping the order strict.
        if (a->kind == 0) return false;
        return highestFirst ? a->value > b->value : a->value < b->value;
    });
}

const char* NameOf(const StandingsEntry& e) {
    if (!e.InRange()) return "";
    if (e.kind == StandingsEntry::kRosterRider) {
        if (const RosterRider* r = Roster::GetRider(e.key)) return r->Name();
    } else if (e.kind == StandingsEntry::kPlayerRider) {
        return PlayerProfiles::Get(e.PlayerIndex()).record.seasons[e.SeasonSlot()].rider.name;
    }
    return "";
}

bool IsSeasonRider(const Season& season, const StandingsEntry& e) {
    if (e.kind != StandingsEntry::kPlayerRider || !e.InRange()) return false;
    // Compares addresses, so a copied season never matches.
    return &PlayerProfiles::Get(e.PlayerIndex()).record.seasons[e.SeasonSlot()] == &season;
}

}  // namespace SeasonTables
