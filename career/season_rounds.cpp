/*
 * Carries a championship season from one race to the next, working on a Season the caller owns.
 * Simulated times fill the results rows first; FinishRace puts the player's lap among them, then
 * turns the raced round into a finishing order, and that order into points won and new standings.
 * AdvanceState comes after FinishRace, since it looks for the player in the results and the
 * scoring relies on the state and counter the race was run under. The lookups sort cleaned copies,
 * so asking for a place leaves the saved row in its order.
 */
#include "career/season_rounds.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "career/roster.h"
#include "career/sim_race_time.h"
#include "track/circuit_table.h"

namespace season_rounds {

Random g_weather;
// A flag of its own, because a seed of zero is as valid as another and the state alone can't tell
// whether it was seeded.
bool g_weatherSeeded = false;

bool RoundInRange(i32 round) { return round >= 0 && round < Seasons::kRounds; }

// A table row as the lookups read it: entries that name nothing known are
// empty.
void CleanRow(const StandingsEntry* row, StandingsEntry* out) {
    for (i32 i = 0; i < Seasons::kGrid; ++i) out[i] = row[i].InRange() ? row[i] : StandingsEntry{};
}

// Picks the sorter in RankIn: times go through SortByPoints and points through SortByPosition,
// whatever those names suggest.
enum class Order { kTime, kPoints };

// The rider's rank in a cleaned copy of the row; -1 when absent.
i32 RankIn(const StandingsEntry* row, const StandingsEntry& rider, Order order) {
    if (!rider.InRange() || rider.kind == StandingsEntry::kEmpty) return -1;
    StandingsEntry copy[Seasons::kGrid];
    // The sorted pointers lead into copy, so they are good only inside this call.
    StandingsEntry* sorted[Seasons::kGrid];
    CleanRow(row, copy);
    if (order == Order::kTime) {
        Standings::SortByPoints(copy, Seasons::kGrid, sorted);
    } else {
        Standings::SortByPosition(copy, Seasons::kGrid, sorted);
    }
    return Standings::RankOf(sorted, Seasons::kGrid, rider);
}

// The rider's value in a row; 0 when absent.
i32 ValueIn(const StandingsEntry* row, const StandingsEntry& rider) {
    if (!rider.InRange()) return 0;
    for (i32 i = 0; i < Seasons::kGrid; ++i) {
        if (row[i].InRange() && Standings::SameRider(row[i], rider)) return row[i].value;
    }
    return 0;
}

// A time that rises with the order: at least a frame after the one before,
// within the range of a value.
i32 After(i64 wanted, i32 previous) {
    // Summed in 64 bits so that a previous time at the i32 maximum doesn't overflow. After(300,
    // 300) gives 301, After(500, 300) gives 500.
    const i64 v = std::max<i64>(wanted, i64(previous) + 1);
    return i32(std::min<i64>(v, std::numeric_limits<i32>::max()));
}

// Each rider of the round's order gets the points of his place, and the
// standings after the round are those after the round before with them.
void ScoreRound(Season& season, i32 round) {
    // Both rows are rebuilt rather than added to, so scoring a round twice gives the same totals.
    // The results must be packed from place 0, as ClassifyRound leaves them: the loop ends at the
    // first empty entry.
    StandingsEntry* won = season.pointsWon[round];
    Standings::Clear(won, Seasons::kGrid);
    for (i32 i = 0; i < Seasons::kGrid && season.results[round][i].kind != StandingsEntry::kEmpty; ++i) {
        won[i] = season.results[round][i];
        won[i].value = Championship::PointsForPosition(i);
    }
    StandingsEntry* totals = season.standings[round];
    if (round > 0) {
        CleanRow(season.standings[round - 1], totals);
    } else {
        Standings::Clear(totals, Seasons::kGrid);
    }
    for (i32 i = 0; i < Seasons::kGrid && won[i].kind != StandingsEntry::kEmpty; ++i) {
        StandingsEntry* entry = Standings::FindEntry(totals, Seasons::kGrid, won[i]);
        if (!entry) {
            entry = Standings::FirstFree(totals, Seasons::kGrid);
            if (!entry) continue;  // 23 riders fill the table: no room is ever missing
            *entry = won[i];
            // The copied entry brings the round's points with it; without the reset a newcomer
            // winning 8 would be given 16 by the addition below.
            entry->value = 0;
        }
        entry->value = i32(std::min<i64>(i64(entry->value) + won[i].value, std::numeric_limits<i32>::max()));
    }
}

void SetLevels(Season& season) {
    // In the first season a counter of 5 gives 18 + 10 = 28, and 16 gives 18 + 32 = 50, the level
    // of the later seasons.
    const i32 level = season.number == 0
                          ? std::min(Seasons::kRiderLevelFirstSeason + 2 * std::clamp(season.roundCounter, 0, 16),
                                     Seasons::kRiderLevelLater)
                          : Seasons::kRiderLevelLater;
    for (i32& l : season.stats.level) l = level;
}

// The entry of rider in a row of 23, else the row's first free entry
// (entries naming nothing known count as free); null when full.
StandingsEntry* SlotFor(StandingsEntry* row, const StandingsEntry& rider) {
    // The whole row is searched for the rider before a free entry is considered; a single pass
    // could take a gap ahead of his entry and list him twice.
    for (i32 i = 0; i < Seasons::kGrid; ++i) {
        if (row[i].InRange() && Standings::SameRider(row[i], rider)) return &row[i];
    }
    for (i32 i = 0; i < Seasons::kGrid; ++i) {
        if (row[i].kind == StandingsEntry::kEmpty || !row[i].InRange()) return &row[i];
    }
    return nullptr;
}

}  // namespace season_rounds

namespace Seasons {

StandingsEntry PlayerEntry(i32 localPlayer, i32 slot) {
    StandingsEntry e;
    // Player 1 in season slot 3 gives 3 << 16 | 1 = 196609, which StandingsEntry::PlayerIndex and
    // SeasonSlot take apart again.
    e.key = i32((u32(slot) & 0xFFFFu) << 16 | (u32(localPlayer) & 0xFFFFu));
    e.kind = StandingsEntry::kPlayerRider;
    e.value = -1;
    return e;
}

void BeginRecord(Season& season, i32* counter) {
    season.free = 0;
    season.rider.identity = *counter;
    --*counter;
    if (*counter < kCounterWrap || *counter >= 0) *counter = -1;
}

void SimulateRound(Season& season, i32 round) {
    if (!season_rounds::RoundInRange(round)) return;
    const i32* row = Roster::GridRow(round);
    if (!row) return;
    for (i32 i = 0; i < kRosterRiders; ++i) {
        const i32 ms = SimRaceTime::Compute(row, i);
        // Milliseconds to 60ths of a second, the fraction dropped: 90010 ms is 5400.6, stored as
        // 5400.
        const i32 t = i32(std::trunc(f64(ms) * 0.06));
        // A rider without a time leaves entry i as it was, so a caller wanting a fresh row empties
        // it first, as ResetGrid does.
        if (t <= 0) continue;
        season.results[round][i] = StandingsEntry{i, StandingsEntry::kRosterRider, t};
    }
}

void SimulateRoundsFrom(Season& season, i32 first) {
    for (i32 r = std::max(first, 0); r < kRounds; ++r) SimulateRound(season, r);
}

void SeedWeather(u64 seed) {
    season_rounds::g_weather.state = seed;
    season_rounds::g_weatherSeeded = true;
}

void DrawWeather(Season& season) {
    // Reads the shared generator's state without drawing from it, so the sequence the races follow
    // doesn't move.
    if (!season_rounds::g_weatherSeeded) SeedWeather(Random::global.state ^ 0x5EA5017Bull);
    for (i32 c = 0; c < i32(Season::kCircuits); ++c) {
        const CircuitRow* row = CircuitTable::Row(c);
        for (i32& session : season.weather[c]) {
            // Drawn before the circuit row is tested, so a circuit without a row uses up its three
            // draws too and the weather of those after it stays the same for a given seed.
            const i32 r = i32(season_rounds::g_weather.Next() % 100u);
            session = row ? CircuitTable::WeatherFromDraw(*row, r) : kWeatherSunny;
        }
    }
}

i32 CurrentRound(const Season& season) { return std::clamp(season.roundIndex, 0, kRounds - 1); }

i32 PositionInRound(const Season& season, i32 round, const StandingsEntry& rider) {
    if (!season_rounds::RoundInRange(round)) return -1;
    const i32 rank = season_rounds::RankIn(season.results[round], rider, season_rounds::Order::kTime);
    return rank < 0 ? -1 : std::min(rank, 19);
}

i32 PositionInStandings(const Season& season, i32 round, const StandingsEntry& rider) {
    if (!season_rounds::RoundInRange(round)) return -1;
    const i32 rank = season_rounds::RankIn(season.standings[round], rider, season_rounds::Order::kPoints);
    // Places 20, 21 and 22 all come back as 20; RankInStandings tells them apart.
    return rank < 0 ? -1 : std::min(rank, 20);
}

i32 RankInStandings(const Season& season, i32 round, const StandingsEntry& rider) {
    if (!season_rounds::RoundInRange(round)) return -1;
    return season_rounds::RankIn(season.standings[round], rider, season_rounds::Order::kPoints);
}

i32 PointsInStandings(const Season& season, i32 round, const StandingsEntry& rider) {
    return season_rounds::RoundInRange(round) ? season_rounds::ValueIn(season.standings[round], rider) : 0;
}

i32 PointsWonInRound(const Season& season, i32 round, const StandingsEntry& rider) {
    return season_rounds::RoundInRange(round) ? season_rounds::ValueIn(season.pointsWon[round], rider) : 0;
}

i32 LatestStandingsRound(const Season& season) {
    // After the last round the counter is 16, one past the tables, so the search starts at 15. A
    // negative counter skips the loop and gives -1.
    for (i32 r = std::min(season.roundCounter, kRounds - 1); r >= 0; --r) {
        for (const StandingsEntry& e : season.standings[r]) {
            // InRange accepts empty entries, hence the separate test of the kind.
            if (e.kind != StandingsEntry::kEmpty && e.InRange()) return r;
        }
    }
    return -1;
}

i32 CountFlags(const Season& season, i32 group) {
    if (group < 0 || group >= i32(Season::kCircuits)) return 0;
    return i32(std::count_if(std::begin(season.challengesDone[group]), std::end(season.challengesDone[group]),
                             [](u8 b) { return b != 0; }));
}

void ResetGrid(Season& season) {
    season.roundState = 1;
    season.nextState = 1;
    // A finished season has counter 16: its states are reset, but no row is touched.
    if (!season_rounds::RoundInRange(season.roundCounter)) return;
    // Emptying the row also removes the player's lap, so state 2 can't be left until he has set a
    // new one.
    std::fill(std::begin(season.results[season.roundCounter]), std::end(season.results[season.roundCounter]),
              StandingsEntry{});
    SimulateRound(season, season.roundCounter);
}

void AdvanceState(Season& season, const StandingsEntry& player, bool abandoned) {
    bool moved = false;
    switch (season.roundState) {
    case 1:
        season.nextState = 2;
        moved = true;
        break;
    case 2:
        // The place exists once FinishRace, called in state 2, has put the player's entry into
        // this row.
        if (PositionInRound(season, CurrentRound(season), player) >= 0) {
            season.nextState = 3;
            moved = true;
        }
        break;
    case 3:
        if (!abandoned) {
            // Clamped before the step, so a counter of 99 read from a file becomes 16 and ends the
            // season; 15 becomes 16 likewise.
            season.roundCounter = std::clamp(season.roundCounter, 0, kRounds - 1) + 1;
            season.nextState = 1;
            if (season.roundCounter >= kRounds) season.finished = 1;
            moved = true;
        }
        break;
    default: break;
    }
    if (moved) {
        // The index stops at 15 while the counter goes to 16. This difference keeps FinishRace
        // from classifying the last round again once the season is over.
        season.roundIndex = std::clamp(season.roundCounter, 0, kRounds - 1);
        season.roundState = season.nextState;
    }
    // Runs even when the state stayed, and after the counter has moved, so the levels belong to
    // the round ahead.
    season_rounds::SetLevels(season);
}

void FinishRace(Season& season, const StandingsEntry& player, const Standings::RaceResults& race, bool abandoned,
                i32 aiDifficulty) {
    const i32 round = CurrentRound(season);
    const i32 d = std::clamp(aiDifficulty, 0, 4);
    // Comes before the abandoned test, so a lap set in an abandoned qualifying session still
    // counts.
    if (season.roundState == 2) {
        for (const StandingsEntry& e : race.entries) {
            if (!Standings::SameRider(e, player)) continue;
            if (StandingsEntry* slot = season_rounds::SlotFor(season.results[round], player)) *slot = e;
            break;
        }
    }
    if (abandoned) return;
    if (season.roundIndex == season.roundCounter && season.roundState == 3) {
        // Classification comes first: ScoreRound hands out points by the index in the row, which
        // until now isn't the finishing order.
        ClassifyRound(season.results[round], race);
        season_rounds::ScoreRound(season, round);
        season.smallestDifficulty = std::min(season.smallestDifficulty, d);
    }
    if (season.roundState == 3 || season.roundState == 4) {
        // Sorted in a copy because race is the caller's; order points into that copy.
        Standings::RaceResults sorted = race;
        StandingsEntry* order[Standings::kEntries];
        Standings::SortRaceResults(sorted, order);
        const i32 k = Standings::RankOf(order, Standings::kEntries, player);
        if (k < 0) return;
        // With d = 4 the winner (k = 0) gets 5 + 1 = 6, k = 4 gets 1 + 1 = 2, k = 5 to 14 get 1,
        // and from k = 15 on nothing.
        const i32 p = std::max(d + 1 - k, 0) + (k < 15 ? 1 : 0);
        const i32 stored = season.careerPoints[round];
        // Taken before the best is updated: a stored 4 and a new 6 give a gain of 2, while a later
        // 3 gives 0 and leaves the 6.
        season.latestGain = std::max(p - stored, 0);
        season.careerPoints[round] = std::max(stored, p);
    }
}

void ClassifyRound(StandingsEntry row[kGrid], const Standings::RaceResults& race) {
    // Built apart from row, whose old times are still needed for the riders the race didn't have.
    StandingsEntry order[kGrid];
    Standings::Clear(order, kGrid);
    i32 n = 0, last = 0;
    Standings::RaceResults ranked = race;
    StandingsEntry* finishers[Standings::kEntries];
    Standings::SortRaceResults(ranked, finishers);
    for (StandingsEntry* e : finishers) {
        if (n >= kGrid || e->kind == StandingsEntry::kEmpty) break;
        if (!e->InRange() || Standings::IndexOf(order, n, *e) >= 0) continue;
        // Times of 5400, 5400 and 5390 in race order become 5400, 5401 and 5402, so a later sort
        // by time keeps the race's order, even for a lapped rider with a shorter time.
        last = season_rounds::After(std::max(e->value, 0), last);
        order[n++] = StandingsEntry{e->key, e->kind, last};
    }
    // Fixed here as the base for the others. After a last finisher at 6000, simulated times of
    // 5500 and 5600 become 11500 and 11600; adding to last instead would pile them up.
    const i32 finished = last;
    StandingsEntry timed[kGrid];
    StandingsEntry* byTime[kGrid];
    season_rounds::CleanRow(row, timed);
    Standings::SortByPoints(timed, kGrid, byTime);
    for (StandingsEntry* e : byTime) {
        if (n >= kGrid || e->kind == StandingsEntry::kEmpty) break;
        // The row also holds old times of riders who did race; their place is already settled
        // above.
        if (Standings::IndexOf(order, n, *e) >= 0) continue;
        last = season_rounds::After(i64(finished) + std::max(e->value, 0), last);
        order[n++] = StandingsEntry{e->key, e->kind, last};
    }
    // Copies all 23 entries, so places left over are emptied and ScoreRound finds its end.
    std::copy(order, order + kGrid, row);
}

}  // namespace Seasons
