#include "career/season_rounds.h"

#include <algorithm>
#include <cmath>

#include "career/roster.h"
#include "race/sim_race_time.h"
#include "track/circuit_table.h"

namespace season_rounds {

Random g_weather;
bool g_weatherSeeded = false;

bool RoundInRange(i32 round) { return round >= 0 && round < Seasons::kRounds; }

// A table row as the lookups read it: entries that name nothing known are
// empty.
void CleanRow(const StandingsEntry* row, StandingsEntry* out) {
    for (i32 i = 0; i < Seasons::kGrid; ++i) out[i] = row[i].InRange() ? row[i] : StandingsEntry{};
}

enum class Order { kTime, kPoints };

// The rider's rank in a cleaned copy of the row; -1 when absent.
i32 RankIn(const StandingsEntry* row, const StandingsEntry& rider, Order order) {
    if (!rider.InRange() || rider.kind == StandingsEntry::kEmpty) return -1;
    StandingsEntry copy[Seasons::kGrid];
    StandingsEntry* sorted[Seasons::kGrid];
    CleanRow(row, copy);
    if (order == Order::kTime) {
        Standings::SortByPoints(copy, Seasons::kGrid, sorted);
    } else {
        Standings::SortByPosition(copy, Seasons::kGrid, sorted);
    }
    return Standings::RankOf(sorted, Seasons::kGrid, rider);
}

void SetLevels(Season& season) {
    const i32 level = season.number == 0
                          ? std::min(Seasons::kRiderLevelFirstSeason + 2 * std::clamp(season.roundCounter, 0, 16),
                                     Seasons::kRiderLevelLater)
                          : Seasons::kRiderLevelLater;
    for (i32& l : season.stats.level) l = level;
}

// The entry of rider in a row of 23, else the row's first free entry
// (entries naming nothing known count as free); null when full.
StandingsEntry* SlotFor(StandingsEntry* row, const StandingsEntry& rider) {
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
        const i32 t = i32(std::trunc(f64(ms) * 0.06));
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
    if (!season_rounds::g_weatherSeeded) SeedWeather(Random::global.state ^ 0x5EA5017Bull);
    for (i32 c = 0; c < i32(Season::kCircuits); ++c) {
        const CircuitRow* row = CircuitTable::Row(c);
        for (i32& session : season.weather[c]) {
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
    return rank < 0 ? -1 : std::min(rank, 20);
}

i32 RankInThirdTable(const Season& season, i32 round, const StandingsEntry& rider) {
    if (!season_rounds::RoundInRange(round)) return -1;
    return season_rounds::RankIn(season.thirdTable[round], rider, season_rounds::Order::kPoints);
}

i32 ValueInThirdTable(const Season& season, i32 round, const StandingsEntry& rider) {
    if (!season_rounds::RoundInRange(round) || !rider.InRange()) return 0;
    for (const StandingsEntry& e : season.thirdTable[round]) {
        if (e.InRange() && Standings::SameRider(e, rider)) return e.value;
    }
    return 0;
}

i32 CountFlags(const Season& season, i32 group) {
    if (group < 0 || group >= i32(Season::kCircuits)) return 0;
    return i32(std::count_if(std::begin(season.challengesDone[group]), std::end(season.challengesDone[group]),
                             [](u8 b) { return b != 0; }));
}

void ResetGrid(Season& season) {
    season.roundState = 1;
    season.nextState = 1;
    if (!season_rounds::RoundInRange(season.roundCounter)) return;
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
        if (PositionInRound(season, CurrentRound(season), player) >= 0) {
            season.nextState = 3;
            moved = true;
        }
        break;
    case 3:
        if (!abandoned) {
            season.roundCounter = std::clamp(season.roundCounter, 0, kRounds - 1) + 1;
            season.nextState = 1;
            if (season.roundCounter >= kRounds) season.finished = 1;
            moved = true;
        }
        break;
    default: break;
    }
    if (moved) {
        season.roundIndex = std::clamp(season.roundCounter, 0, kRounds - 1);
        season.roundState = season.nextState;
    }
    season_rounds::SetLevels(season);
}

void FinishRace(Season& season, const StandingsEntry& player, const Standings::RaceResults& race, bool abandoned,
                i32 aiDifficulty) {
    const i32 round = CurrentRound(season);
    const i32 d = std::clamp(aiDifficulty, 0, 4);
    if (season.roundState == 2) {
        for (const StandingsEntry& e : race.entries) {
            if (!Standings::SameRider(e, player)) continue;
            if (StandingsEntry* slot = season_rounds::SlotFor(season.results[round], player)) *slot = e;
            break;
        }
    }
    if (abandoned) return;
    if (season.roundIndex == season.roundCounter && season.roundState == 3) {
        StandingsEntry* row = season.standings[round];
        Standings::Clear(row, kGrid);
        i32 next = 0;
        for (const StandingsEntry& e : race.entries) {
            if (e.kind == StandingsEntry::kEmpty || !e.InRange()) continue;
            row[next++] = e;
        }
        season.smallestDifficulty = std::min(season.smallestDifficulty, d);
        // The championship after this round: the totals after the round
        // before, with this race's points added.
        StandingsEntry* totals = season.thirdTable[round];
        if (round > 0) {
            season_rounds::CleanRow(season.thirdTable[round - 1], totals);
        } else {
            Standings::Clear(totals, kGrid);
        }
        Standings::RaceResults points = race;
        Standings::AddPoints(totals, points);
    }
    if (season.roundState == 3 || season.roundState == 4) {
        Standings::RaceResults sorted = race;
        StandingsEntry* order[Standings::kEntries];
        Standings::SortRaceResults(sorted, order);
        const i32 k = Standings::RankOf(order, Standings::kEntries, player);
        if (k < 0) return;
        const i32 p = std::max(d + 1 - k, 0) + (k < 15 ? 1 : 0);
        const i32 stored = season.careerPoints[round];
        season.latestGain = std::max(p - stored, 0);
        season.careerPoints[round] = std::max(stored, p);
    }
}

}  // namespace Seasons
