// What a championship season does between races: beginning its record,
// pre-filling the rounds with the computer riders' simulated times, drawing
// the weather, the round cycle and recording the player's races.
//
// Round cycle: each round runs through state 1 (before the race), 2 (the
// race to be run; left only once the player has a result in the round) and
// 3 (results seen; the next round follows). After the sixteenth round the
// season is finished.
//
// A season comes from a file: every index read from it (round, counter,
// state, the entries' kinds and keys) is brought into range or refused by
// each operation here, whatever the load made of it.
#pragma once

#include "career/season_record.h"
#include "career/standings.h"
#include "core/maths/random.h"
#include "core/types.h"

namespace Seasons {

constexpr i32 kRounds = 16;
constexpr i32 kGrid = 23;
constexpr i32 kRosterRiders = 22;
constexpr i32 kCounterWrap = -100000;
constexpr i32 kRiderLevelFirstSeason = 18;
constexpr i32 kRiderLevelLater = 50;

// The entry naming local player's rider of a season slot (value -1).
StandingsEntry PlayerEntry(i32 localPlayer, i32 slot);

// Marks the season in use with the counter's identity, then counts the
// counter down; after -100000 it starts again at -1.
void BeginRecord(Season& season, i32* counter);

// The round's results pre-filled: entry i from roster rider i with its
// simulated time (in 1/60 s) when the rider has one. Rounds outside 0..15:
// nothing.
void SimulateRound(Season& season, i32 round);
void SimulateRoundsFrom(Season& season, i32 first);

// The weather sequence: seeded once, at its first draw, from the shared
// generator, unless a caller seeded it first.
void SeedWeather(u64 seed);
// Every circuit's three sessions drawn: r = next % 100 through the circuit
// table's rule (CircuitTable::WeatherFromDraw).
void DrawWeather(Season& season);

// The round the season is at (its round index, clamped to 0..15).
i32 CurrentRound(const Season& season);

// The rider's place counted from 0 in the round's results sorted by time
// (at most 19), in the standings sorted by points (at most 20); -1 when the
// rider is absent or the round is not 0..15. Entries that name nothing the
// game knows count as empty.
i32 PositionInRound(const Season& season, i32 round, const StandingsEntry& rider);
i32 PositionInStandings(const Season& season, i32 round, const StandingsEntry& rider);
// The rider's place in the standings after the round, not cut at 20; -1
// when absent.
i32 RankInStandings(const Season& season, i32 round, const StandingsEntry& rider);
// The rider's points in the standings after the round, and those he won in
// the round; 0 when absent.
i32 PointsInStandings(const Season& season, i32 round, const StandingsEntry& rider);
i32 PointsWonInRound(const Season& season, i32 round, const StandingsEntry& rider);
// The last round whose standings are made, at most the round counter: the
// round just raced (before the season moves on) or the one before the
// counter; -1 before the first race.
i32 LatestStandingsRound(const Season& season);
// The completed challenges of a group (0..16); 0 outside.
i32 CountFlags(const Season& season, i32 group);

// States 1 and next 1, the counter's round emptied and simulated again.
void ResetGrid(Season& season);

// The round cycle's step (see above): 1 -> 2; 2 -> 3 once player has a
// place in the round's results; 3 -> the next round's 1 unless the race was
// abandoned. Then the rider's four levels: 18 + 2 x counter in season 0,
// 50 in every later one.
void AdvanceState(Season& season, const StandingsEntry& player, bool abandoned);

// After a championship session: in state 2 (qualifying) the player's lap
// into the round's results; nothing more when abandoned; in state 3 at the
// counter's round the round is classified (ClassifyRound), each rider of it
// gets the points of his place (Championship::PointsForPosition) in
// pointsWon, and the standings after the round are those after the round
// before with these points added; the smallest difficulty is lowered to
// aiDifficulty. In states 3 and 4 the career points of the player's place
// k in the race: max(d + 1 - k, 0) + (k < 15), the gain over the round's
// best so far into the latest gain.
void FinishRace(Season& season, const StandingsEntry& player, const Standings::RaceResults& race, bool abandoned,
                i32 aiDifficulty);

// The round's finishing order into its results row: the race's riders as
// the race ranks them (the finishers by laps down, then time; then those
// still racing when the results were taken, in the race's order), then
// every other rider with a time in the row (the simulated time of a rider
// who took no part, or the player's qualifying lap) by that time. The
// values rise with the order: a rider of the race keeps his time (a frame
// after the rider ahead when it is not later), a rider the race did not
// have is timed his own time after the last of them.
void ClassifyRound(StandingsEntry row[kGrid], const Standings::RaceResults& race);

}  // namespace Seasons
