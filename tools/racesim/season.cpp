/*
 * Runs a championship round after round: each round drives a real race, fills the result entries
 * after the bikes' with computed times for other roster riders, then ranks and prints them and
 * adds the points to a table that lasts for the whole of RunSeason. The order within a round
 * matters: the raced results are collected before the simulated ones go in behind them, and both
 * must be there before points are given. Times are held in frames, 60 to the second, and become
 * minutes only for printing.
 */
#include "tools/racesim/season.h"

#include <algorithm>

#include "career/roster.h"
#include "career/sim_race_time.h"
#include "career/standings.h"
#include "track/circuit_table.h"
#include "tools/racesim/game_driver.h"
#include "tools/racesim/race_drive.h"

namespace RaceSim {

namespace season {

using Standings::kEntries;

// The key is looked up in the roster only for entries of kind kRosterRider; other kinds, and keys
// the roster has no rider for, print as a dash.
const char* Name(const StandingsEntry& e) {
    const RosterRider* rider = e.kind == StandingsEntry::kRosterRider ? Roster::GetRider(e.key) : nullptr;
    return rider ? rider->Name() : "-";
}

i32 Number(const StandingsEntry& e) {
    const RosterRider* rider = e.kind == StandingsEntry::kRosterRider ? Roster::GetRider(e.key) : nullptr;
    return rider ? rider->RaceNumber() : 0;
}

// m:ss.mmm of frames.
void Time(char* out, size_t size, i32 frames) {
    // Multiplied in 64 bits, since 32 would overflow past 2,147,483 frames. 5432 frames give 90533
    // ms, printed as 1:30.533.
    const i64 ms = i64(frames) * 1000 / 60;
    std::snprintf(out, size, "%lld:%02lld.%03lld", static_cast<long long>(ms / 60000),
                  static_cast<long long>(ms / 1000 % 60), static_cast<long long>(ms % 1000));
}

// The round's grid of the whole roster: the circuit's grid row, then the
// roster riders the row leaves out, in roster order.
i32 RoundGrid(const i32* row, i32 grid[Roster::kRiders]) {
    // Riders start at word 1 of the row. If its slots held just 5 and 2, the second loop would add
    // 0, 1, 3, 4, 6 and so on; its bound on n keeps it inside the array.
    i32 n = 0;
    for (i32 i = 0; i < Roster::kGridSlots; ++i) grid[n++] = row[1 + i];
    for (i32 r = 0; r < Roster::kRiders && n < Roster::kRiders; ++r) {
        if (std::find(grid, grid + n, r) == grid + n) grid[n++] = r;
    }
    return n;
}

// The riders past the race's bikes get simulated times, in the free entries
// after the bikes'. Their row for the simulation holds the last 20 riders of
// the round's grid, so that those furthest back start furthest back.
void SimulateTheRest(const i32* row, i32 bikes, Standings::RaceResults& results) {
    i32 grid[Roster::kRiders];
    const i32 n = RoundGrid(row, grid);
    i32 simRow[SimRaceTime::kRowWords];
    simRow[0] = row[0];
    // Copies grid[n - kGridSlots] to grid[n - 1], so n must not be smaller than kGridSlots. The
    // second block of slots is set to -1.
    for (i32 i = 0; i < SimRaceTime::kGridSlots; ++i) {
        simRow[1 + i] = grid[n - SimRaceTime::kGridSlots + i];
        simRow[1 + SimRaceTime::kGridSlots + i] = -1;
    }
    i32 entry = bikes;
    for (i32 g = bikes; g < n && entry < kEntries; ++g) {
        const i32 ms = SimRaceTime::Compute(simRow, grid[g]);
        // A rider without a time uses up no entry, so the simulated entries stay packed behind the
        // bikes'.
        if (ms < 0) continue;
        StandingsEntry& e = results.entries[entry++];
        e.key = grid[g];
        e.kind = StandingsEntry::kRosterRider;
        // Back to frames, rounded down, so that simulated and raced times rank in one unit: 90533
        // ms become 5431 frames.
        e.value = i32(i64(ms) * 60 / 1000);
    }
}

void PrintResults(std::FILE* out, Standings::RaceResults& results, i32 bikes) {
    StandingsEntry* ranked[kEntries];
    Standings::SortRaceResults(results, ranked);
    std::fprintf(out, " pos  no. rider                  time        laps down\n");
    // Stops at the first empty entry, which relies on the sort ranking empty ones last.
    for (i32 k = 0; k < kEntries && ranked[k]->kind != StandingsEntry::kEmpty; ++k) {
        // The ranked pointers point into results.entries, so the difference is the entry's place
        // before sorting. It finds the laps down and tells raced entries (below bikes) from
        // simulated ones.
        const i32 index = i32(ranked[k] - results.entries);
        char time[32];
        Time(time, sizeof time, ranked[k]->value);
        std::fprintf(out, "%4d %4d %-22s %-11s %5d%s\n", k + 1, Number(*ranked[k]), Name(*ranked[k]), time,
                     results.lapsDown[index], index >= bikes ? "  (not raced)" : "");
    }
}

// roundPoints runs parallel to table, not to the sorted order, hence the index by pointer
// difference.
void PrintStandings(std::FILE* out, StandingsEntry table[kEntries], const i32 roundPoints[kEntries]) {
    StandingsEntry* sorted[kEntries];
    Standings::SortByPosition(table, kEntries, sorted);
    std::fprintf(out, " pos rider                  points  round\n");
    for (i32 k = 0; k < kEntries && sorted[k]->kind != StandingsEntry::kEmpty; ++k) {
        std::fprintf(out, "%4d %-22s %6d    +%d\n", k + 1, Name(*sorted[k]), sorted[k]->value,
                     roundPoints[sorted[k] - table]);
    }
}

}  // namespace season

bool RunSeason(const Options& options, std::FILE* out, std::string* why) {
    using Standings::kEntries;
    StandingsEntry table[kEntries];
    Standings::Clear(table, kEntries);
    i32 roundPoints[kEntries] = {};
    i32 given = 0;
    for (i32 round = 0; round < options.season; ++round) {
        // Each round changes its own copy, so neither the circuit nor the emptied grabs reach the
        // caller's options.
        Options o = options;
        o.track = std::to_string(round);
        o.grabs.clear();
        const i32* row = Roster::GridRow(round);
        if (!row || !CircuitTable::Row(round)) {
            *why = "no circuit " + std::to_string(round) + " for round " + std::to_string(round + 1);
            return false;
        }
        if (!EnterRace(o, why)) return false;
        const DrivenRace race = DriveRace(o, nullptr, nullptr, nullptr);
        // Without every bike's finish the results would be incomplete, so the season stops before
        // this round gives points.
        if (!race.finished) {
            *why = "round " + std::to_string(round + 1) + " ended before every bike finished";
            return false;
        }
        std::fprintf(out, "round %d: %s, %d laps\n", round + 1, CircuitTable::Row(round)->identifier, o.laps);
        Standings::CollectRaceResults();
        season::SimulateTheRest(row, o.bikes, Standings::raceResults);
        season::PrintResults(out, Standings::raceResults, o.bikes);
        given += Standings::AddPoints(table, Standings::raceResults, roundPoints);
        std::fprintf(out, "standings after round %d:\n", round + 1);
        season::PrintStandings(out, table, roundPoints);
    }
    // Sorted again because PrintStandings keeps its order to itself.
    StandingsEntry* sorted[kEntries];
    Standings::SortByPosition(table, kEntries, sorted);
    i32 riders = 0;
    while (riders < kEntries && sorted[riders]->kind != StandingsEntry::kEmpty) ++riders;
    std::fprintf(out, "season: %d rounds, %d riders, %d points, leader %s %d\n", options.season, riders, given,
                 riders > 0 ? season::Name(*sorted[0]) : "-", riders > 0 ? sorted[0]->value : 0);
    return true;
}

}  // namespace RaceSim
