// A season between races: identities and numbers, the round cycle, the
// points of a race, the weather draws, and indexes from a damaged file.
#include <gtest/gtest.h>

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
    EXPECT_EQ(s->standings[0][20].kind, StandingsEntry::kPlayerRider);
    EXPECT_EQ(s->standings[0][21], StandingsEntry{});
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
    t->thirdTable[4][0] = StandingsEntry{99, StandingsEntry::kRosterRider, 5};
    EXPECT_EQ(Seasons::ValueInThirdTable(*t, 4, StandingsEntry{99, StandingsEntry::kRosterRider, 0}), 0);
    EXPECT_EQ(Seasons::CountFlags(*t, 17), 0);
    EXPECT_EQ(Seasons::CountFlags(*t, -1), 0);
}

}  // namespace
