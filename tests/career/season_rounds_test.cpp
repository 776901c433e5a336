// A season between races: identities and numbers, the round cycle, the
// points of a race, the weather draws, and indexes from a damaged file.
#include <gtest/gtest.h>

#include <iterator>
#include <memory>

#include "career/season_rounds.h"
#include "core/maths/random.h"
#include "track/circuit_table.h"

namespace {

const StandingsEntry kPlayer = Seasons::PlayerEntry(0, 3);

std::unique_ptr<Season> NewSeason() {
    Random random;
    auto s = std::make_unique<Season>(Season::Make(&random));
    s->free = 0;
    return s;
}

// Race results with the player in place k (0 first) among roster riders.
Standings::RaceResults RaceWithPlayerAt(i32 k) {
    Standings::RaceResults race;
    Standings::Clear(race);
    for (i32 i = 0; i < 20; ++i) race.entries[i] = StandingsEntry{i, StandingsEntry::kRosterRider, 6000 + 10 * i};
    StandingsEntry player = kPlayer;
    player.value = 6000 + 10 * k - 5;
    race.entries[20] = player;
    return race;
}

TEST(SeasonRecord, IdentitiesCountDownAndStartAgainAfterTheLast) {
    auto s = NewSeason();
    i32 counter = -1;
    Seasons::BeginRecord(*s, &counter);
    EXPECT_EQ(s->rider.identity, -1);
    EXPECT_EQ(s->free, 0u);
    Seasons::BeginRecord(*s, &counter);
    EXPECT_EQ(s->rider.identity, -2);
    counter = -99999;
    Seasons::BeginRecord(*s, &counter);
    EXPECT_EQ(s->rider.identity, -99999);
    Seasons::BeginRecord(*s, &counter);
    EXPECT_EQ(s->rider.identity, -100000);
    EXPECT_EQ(counter, -1);
}

TEST(SeasonRecord, SeasonNumbersWrapAtAThousand) {
    auto s = NewSeason();
    EXPECT_EQ(s->number, 0);
    s->number = 998;
    s->NewSeason();
    EXPECT_EQ(s->number, 999);
    s->NewSeason();
    EXPECT_EQ(s->number, 0);
}

// Plays rounds through the cycle with the player finishing each race.
void PlayRound(Season& s, i32 place, i32 difficulty) {
    const Standings::RaceResults race = RaceWithPlayerAt(place);
    Seasons::AdvanceState(s, kPlayer, false);  // 1 -> 2
    Seasons::FinishRace(s, kPlayer, race, false, difficulty);
    Seasons::AdvanceState(s, kPlayer, false);  // 2 -> 3
    Seasons::FinishRace(s, kPlayer, race, false, difficulty);
    Seasons::AdvanceState(s, kPlayer, false);  // 3 -> next round
}

TEST(SeasonRounds, TheRidersLevelsGrowThroughTheFirstSeasonAndStayAt50Later) {
    auto s = NewSeason();
    Seasons::AdvanceState(*s, kPlayer, false);
    EXPECT_EQ(s->stats.level[0], 18);
    for (i32 r = 0; r < 15; ++r) PlayRound(*s, 3, 2);
    EXPECT_EQ(s->roundCounter, 15);
    EXPECT_EQ(s->stats.level[3], 48);
    EXPECT_EQ(s->finished, 0);
    PlayRound(*s, 3, 2);
    EXPECT_EQ(s->finished, 1);
    EXPECT_EQ(s->roundIndex, 15);
    s->NewSeason();
    Seasons::AdvanceState(*s, kPlayer, false);
    EXPECT_EQ(s->stats.level[1], 50);
}

TEST(SeasonRounds, StateTwoWaitsForThePlayersResultAndAnAbandonedRaceDoesNotAdvance) {
    auto s = NewSeason();
    Seasons::AdvanceState(*s, kPlayer, false);
    ASSERT_EQ(s->roundState, 2);
    Seasons::AdvanceState(*s, kPlayer, false);
    EXPECT_EQ(s->roundState, 2) << "no result of the player yet";
    Standings::RaceResults race = RaceWithPlayerAt(4);
    Seasons::FinishRace(*s, kPlayer, race, true, 2);
    EXPECT_EQ(Seasons::PositionInRound(*s, 0, kPlayer), 0) << "the result is kept even when abandoned";
    Seasons::AdvanceState(*s, kPlayer, false);
    ASSERT_EQ(s->roundState, 3);
    Seasons::AdvanceState(*s, kPlayer, true);
    EXPECT_EQ(s->roundState, 3);
    EXPECT_EQ(s->roundCounter, 0);
    Seasons::AdvanceState(*s, kPlayer, false);
    EXPECT_EQ(s->roundState, 1);
    EXPECT_EQ(s->roundCounter, 1);
}

TEST(SeasonRounds, PointsOfARaceAndTheLatestGain) {
    struct Case {
        i32 difficulty, place, stored, points, gain;
    } cases[] = {
        {4, 0, 0, 6, 6},   // the legend winner
        {2, 0, 0, 4, 4},   {2, 2, 0, 2, 2},  {0, 5, 0, 1, 1},  {4, 14, 0, 1, 1},
        {4, 15, 0, 0, 0},  // sixteenth and beyond score nothing at any difficulty
        {1, 19, 0, 0, 0},  {4, 0, 4, 6, 2},  {2, 2, 5, 5, 0},
    };
    for (const Case& c : cases) {
        auto s = NewSeason();
        s->roundState = 3;
        s->careerPoints[0] = c.stored;
        Seasons::FinishRace(*s, kPlayer, RaceWithPlayerAt(c.place), false, c.difficulty);
        EXPECT_EQ(s->careerPoints[0], c.points) << c.difficulty << " " << c.place;
        EXPECT_EQ(s->latestGain, c.gain) << c.difficulty << " " << c.place;
    }
}

TEST(SeasonRounds, ResultsSeenGoIntoTheStandingsAndLowerTheSmallestDifficulty) {
    auto s = NewSeason();
    s->roundState = 3;
    Seasons::FinishRace(*s, kPlayer, RaceWithPlayerAt(1), false, 2);
    EXPECT_EQ(s->smallestDifficulty, 2);
    // Every rider of the race in the round's order, the player second: the
    // points of each place, and the standings after round 1 the same.
    EXPECT_EQ(s->results[0][1].kind, StandingsEntry::kPlayerRider);
    for (const Season::Table* table : {&s->pointsWon, &s->standings}) {
        const StandingsEntry* row = (*table)[0];
        EXPECT_EQ(row[0], (StandingsEntry{0, StandingsEntry::kRosterRider, 25}));
        EXPECT_EQ(row[1].kind, StandingsEntry::kPlayerRider);
        EXPECT_EQ(row[1].value, 20);
        EXPECT_EQ(row[2], (StandingsEntry{1, StandingsEntry::kRosterRider, 16}));
        EXPECT_EQ(row[20], (StandingsEntry{19, StandingsEntry::kRosterRider, 0}));
        EXPECT_EQ(row[21], StandingsEntry{});
    }
    EXPECT_EQ(Seasons::PositionInStandings(*s, 0, kPlayer), 1);
    EXPECT_EQ(Seasons::PointsInStandings(*s, 0, kPlayer), 20);
    EXPECT_EQ(Seasons::LatestStandingsRound(*s), 0);
}

// Round 2 adds its points to the totals after round 1; a rider who raced
// only round 1 keeps his total; a race from the grid of an earlier round
// (state 4) changes no table.
TEST(SeasonRounds, TheStandingsAddEachRoundsPointsToTheTotalsBefore) {
    auto s = NewSeason();
    s->roundState = 3;
    Seasons::FinishRace(*s, kPlayer, RaceWithPlayerAt(0), false, 2);
    Seasons::AdvanceState(*s, kPlayer, false);
    ASSERT_EQ(s->roundCounter, 1);
    s->roundState = 3;
    Standings::RaceResults second = RaceWithPlayerAt(3);
    second.entries[0] = StandingsEntry{20, StandingsEntry::kRosterRider, 5000};  // rider 0 stays away
    Seasons::FinishRace(*s, kPlayer, second, false, 2);
    EXPECT_EQ(Seasons::PointsWonInRound(*s, 1, kPlayer), 13);
    EXPECT_EQ(Seasons::PointsInStandings(*s, 1, kPlayer), 25 + 13);
    EXPECT_EQ(Seasons::PointsInStandings(*s, 1, StandingsEntry{0, StandingsEntry::kRosterRider, 0}), 20);
    EXPECT_EQ(Seasons::PointsInStandings(*s, 1, StandingsEntry{20, StandingsEntry::kRosterRider, 0}), 25);
    EXPECT_EQ(Seasons::LatestStandingsRound(*s), 1);
    const auto before = std::make_unique<Season>(*s);
    Seasons::AdvanceState(*s, kPlayer, false);
    s->roundIndex = 0;
    s->roundState = 4;
    s->careerPoints[0] = 0;
    Seasons::FinishRace(*s, kPlayer, RaceWithPlayerAt(5), false, 2);
    for (i32 r = 0; r < 2; ++r) {
        for (i32 g = 0; g < Seasons::kGrid; ++g) {
            EXPECT_EQ(s->standings[r][g], before->standings[r][g]);
            EXPECT_EQ(s->results[r][g], before->results[r][g]);
        }
    }
}

// The round's order: the race's finishers as the race ranks them (a lapped
// rider behind the lead lap whatever his time), then the riders with only a
// simulated time, after the last finisher and in their own order.
// A round's row holding roster riders 0..n-1 at simulated times 100 apart
// from first.
void SimulatedRow(StandingsEntry row[Seasons::kGrid], i32 n, i32 first) {
    Standings::Clear(row, Seasons::kGrid);
    for (i32 i = 0; i < n; ++i) row[i] = StandingsEntry{i, StandingsEntry::kRosterRider, first + 100 * i};
}

TEST(SeasonRounds, TheRoundsOrderPutsTheFinishersFirst) {
    StandingsEntry row[Seasons::kGrid];
    SimulatedRow(row, 6, 7000);
    Standings::RaceResults race;
    Standings::Clear(race);
    race.entries[0] = StandingsEntry{4, StandingsEntry::kRosterRider, 20000};
    race.entries[1] = kPlayer;
    race.entries[1].value = 19000;
    race.entries[2] = StandingsEntry{1, StandingsEntry::kRosterRider, 18500};
    race.lapsDown[2] = 1;
    race.entries[3] = StandingsEntry{5, StandingsEntry::kRosterRider, 19000};  // the player's time
    Seasons::ClassifyRound(row, race);
    const StandingsEntry want[] = {
        {kPlayer.key, StandingsEntry::kPlayerRider, 19000}, {5, StandingsEntry::kRosterRider, 19001},
        {4, StandingsEntry::kRosterRider, 20000},           {1, StandingsEntry::kRosterRider, 20001},
        {0, StandingsEntry::kRosterRider, 27001},           {2, StandingsEntry::kRosterRider, 27201},
        {3, StandingsEntry::kRosterRider, 27301},
    };
    for (size_t i = 0; i < std::size(want); ++i) EXPECT_EQ(row[i], want[i]) << i;
    EXPECT_EQ(row[std::size(want)], StandingsEntry{});
}

// Riders still racing when the results were taken come after every
// finisher, in the race's order whatever their times, and before the
// riders who did not take part; their simulated times are not used.
TEST(SeasonRounds, RidersStillRacingTakeTheirPlaceFromTheRace) {
    StandingsEntry row[Seasons::kGrid];
    SimulatedRow(row, 5, 13000);
    Standings::RaceResults race;
    Standings::Clear(race);
    race.entries[0] = kPlayer;
    race.entries[0].value = 5400;
    // Roster riders 3 and 1 still on the track: 3 ahead of 1 in the race
    // order, though his time at the line comes out later.
    race.entries[1] = StandingsEntry{1, StandingsEntry::kRosterRider, 6200};
    race.stillRacing[1] = 3;
    race.entries[2] = StandingsEntry{3, StandingsEntry::kRosterRider, 6300};
    race.stillRacing[2] = 2;
    race.entries[3] = StandingsEntry{2, StandingsEntry::kRosterRider, 5900};
    Seasons::ClassifyRound(row, race);
    const StandingsEntry want[] = {
        {kPlayer.key, StandingsEntry::kPlayerRider, 5400}, {2, StandingsEntry::kRosterRider, 5900},
        {3, StandingsEntry::kRosterRider, 6300},           {1, StandingsEntry::kRosterRider, 6301},
        {0, StandingsEntry::kRosterRider, 6301 + 13000},   {4, StandingsEntry::kRosterRider, 6301 + 13400},
    };
    for (size_t i = 0; i < std::size(want); ++i) EXPECT_EQ(row[i], want[i]) << i;
    EXPECT_EQ(row[std::size(want)], StandingsEntry{});

    // The time at the line of a rider still racing: his pace so far over
    // what he has still to ride; hardly under way, the pace given.
    struct Case {
        i32 t;
        f64 covered, remaining, fallback;
        i32 want;
    } const cases[] = {
        {6000, 0.75, 0.25, 9000.0, 8000},  // 8000 frames a lap
        {6000, 2.0, 1.0, 9000.0, 9000},
        {600, 0.05, 0.95, 7000.0, 600 + 6650},
        {6000, 1.0, 0.0, 9000.0, 6001},     // on the line: a frame later at least
        {6000, 1.0, -0.5, 9000.0, 6001},    // past it (the lap limit moved): the same
        {2000000000, 0.5, 1.0, 0.0, 2147483647},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Standings::EstimatedFinish(c.t, c.covered, c.remaining, c.fallback), c.want)
            << c.t << " " << c.covered << " " << c.remaining;
    }
}

TEST(SeasonWeather, DrawsAtTheEdgesOfTheChances) {
    CircuitRow row;
    row.chance[kWeatherSunny] = 60;
    row.chance[kWeatherCloudy] = 25;
    EXPECT_EQ(CircuitTable::WeatherFromDraw(row, 59), kWeatherSunny);
    EXPECT_EQ(CircuitTable::WeatherFromDraw(row, 60), kWeatherCloudy);
    EXPECT_EQ(CircuitTable::WeatherFromDraw(row, 84), kWeatherCloudy);
    EXPECT_EQ(CircuitTable::WeatherFromDraw(row, 85), kWeatherRainy);
    EXPECT_EQ(CircuitTable::WeatherFromDraw(row, 0), kWeatherSunny);
    row.chance[kWeatherSunny] = 0;
    EXPECT_EQ(CircuitTable::WeatherFromDraw(row, 0), kWeatherCloudy) << "0 % sunny is never sunny";
}

TEST(SeasonWeather, EveryCircuitAndSessionIsDrawnFromTheSeasonsSequence) {
    auto s = NewSeason();
    Seasons::SeedWeather(77);
    Seasons::DrawWeather(*s);
    Random replay{77};
    for (i32 c = 0; c < 17; ++c) {
        for (i32 session = 0; session < 3; ++session) {
            const i32 r = i32(replay.Next() % 100u);
            EXPECT_EQ(s->weather[c][session], CircuitTable::WeatherFromDraw(*CircuitTable::Row(c), r)) << c;
        }
    }
}

TEST(SeasonRounds, ARoundIsPrefilledWithTheGridsSimulatedTimes) {
    auto s = NewSeason();
    Seasons::SimulateRound(*s, 2);
    i32 filled = 0;
    for (const StandingsEntry& e : s->results[2]) {
        if (e.kind == StandingsEntry::kEmpty) continue;
        ++filled;
        EXPECT_EQ(e.kind, StandingsEntry::kRosterRider);
        EXPECT_GT(e.value, 0);
    }
    EXPECT_EQ(filled, 20) << "the twenty riders of the circuit's grid";
    auto untouched = NewSeason();
    Seasons::SimulateRound(*untouched, 16);
    Seasons::SimulateRound(*untouched, -1);
    EXPECT_EQ(*untouched, *NewSeason());
}

// A season's round, counter and entries come from a file: an index past
// the tables once wrote into the table behind (the player's result of
// round 16 landed in the standings of round 0), and an entry naming a rider
// the roster does not have was ranked.
TEST(SeasonRounds, IndexesFromAFileAreBroughtIntoRange) {
    auto s = NewSeason();
    s->roundState = 2;
    s->roundIndex = 16;
    s->roundCounter = 140;
    Seasons::FinishRace(*s, kPlayer, RaceWithPlayerAt(0), false, 2);
    EXPECT_EQ(s->standings[0][0], StandingsEntry{});
    EXPECT_EQ(Seasons::PositionInRound(*s, 15, kPlayer), 0);
    EXPECT_EQ(Seasons::PositionInRound(*s, 16, kPlayer), -1);
    EXPECT_EQ(Seasons::PositionInStandings(*s, -3, kPlayer), -1);

    s->roundState = 3;
    Seasons::AdvanceState(*s, kPlayer, false);
    EXPECT_EQ(s->roundCounter, 16);
    EXPECT_EQ(s->roundIndex, 15);
    EXPECT_EQ(s->finished, 1);
    Seasons::ResetGrid(*s);  // the counter is past the last round: nothing to empty

    auto t = NewSeason();
    t->results[4][0] = StandingsEntry{40, StandingsEntry::kRosterRider, 10};
    t->results[4][1] = StandingsEntry{2, 7, 20};
    StandingsEntry player = kPlayer;
    player.value = 30;
    t->results[4][2] = player;
    EXPECT_EQ(Seasons::PositionInRound(*t, 4, player), 0);
    t->standings[4][0] = StandingsEntry{99, StandingsEntry::kRosterRider, 5};
    EXPECT_EQ(Seasons::PointsInStandings(*t, 4, StandingsEntry{99, StandingsEntry::kRosterRider, 0}), 0);
    EXPECT_EQ(Seasons::CountFlags(*t, 17), 0);
    EXPECT_EQ(Seasons::CountFlags(*t, -1), 0);
}

}  // namespace
