// Championship points and standings: the points table, the results a race
// collects by mode, the sorts and their empty entries, the lapped rider's
// place, the points added up in a table and the lookups.
#include <gtest/gtest.h>

#include <vector>

#include "career/standings.h"
#include "core/tweak/tweak_kinds.h"
#include "race/state/game_settings.h"
#include "racers/bike_entrant.h"
#include "tests/race/race_fixture.h"

namespace standings_test {

using race_test::RaceFixture;

StandingsEntry Rider(i32 key, i32 value) { return {key, StandingsEntry::kRosterRider, value}; }

// The keys of the sorted pointers, -1 for an empty entry.
std::vector<i32> Keys(StandingsEntry* const* sorted, i32 n) {
    std::vector<i32> keys;
    for (i32 i = 0; i < n; ++i) keys.push_back(sorted[i]->kind == StandingsEntry::kEmpty ? -1 : sorted[i]->key);
    return keys;
}

TEST(Championship, PointsForPosition) {
    const i32 want[][2] = {{0, 25}, {1, 20}, {2, 16}, {3, 13}, {4, 11}, {5, 10}, {13, 2},
                           {14, 1}, {15, 0}, {19, 0}, {22, 0}, {-1, 0}};
    for (const auto& w : want) EXPECT_EQ(Championship::PointsForPosition(w[0]), w[1]) << "position " << w[0];
    i32 round = 0;
    for (i32 p = 0; p < 20; ++p) round += Championship::PointsForPosition(p);
    EXPECT_EQ(round, 140) << "a full field's round";
}

TEST(Standings, BothSortsPutEmptyEntriesLast) {
    StandingsEntry entries[6];
    entries[0] = Rider(10, 300);
    entries[2] = Rider(12, 100);
    entries[3] = Rider(13, 200);
    entries[5] = Rider(15, 200);
    StandingsEntry* sorted[6];
    Standings::SortByPoints(entries, 6, sorted);
    EXPECT_EQ(Keys(sorted, 6), (std::vector<i32>{12, 13, 15, 10, -1, -1})) << "smaller times first";
    Standings::SortByPosition(entries, 6, sorted);
    EXPECT_EQ(Keys(sorted, 6), (std::vector<i32>{10, 13, 15, 12, -1, -1})) << "larger points first";
    EXPECT_EQ(sorted[4], &entries[1]) << "empty entries in their order";
    EXPECT_EQ(sorted[5], &entries[4]);
}

// The race's value is the time without the lap bits, so a lapped rider who
// crosses the line just after the winner has a time between the winner's
// and the next lead-lap rider's: the laps down rank him after every rider of
// the lead lap.
TEST(Standings, ALappedRiderRanksAfterTheLeadLap) {
    Standings::RaceResults results;
    results.entries[0] = Rider(0, 9000);   // the winner
    results.entries[1] = Rider(1, 9010);   // a lap down, just behind him at the line
    results.lapsDown[1] = 1;
    results.entries[2] = Rider(2, 9500);   // second on the lead lap
    results.entries[3] = Rider(3, 9900);
    results.entries[4] = Rider(4, 9700);   // two laps down
    results.lapsDown[4] = 2;
    StandingsEntry* ranked[Standings::kEntries];
    Standings::SortRaceResults(results, ranked);
    EXPECT_EQ(Keys(ranked, 6), (std::vector<i32>{0, 2, 3, 1, 4, -1}));
    EXPECT_EQ(results.entries[1].value, 9010) << "the stored value stays the time";

    StandingsEntry* byTime[Standings::kEntries];
    Standings::SortByPoints(results.entries, Standings::kEntries, byTime);
    EXPECT_EQ(Keys(byTime, 5), (std::vector<i32>{0, 1, 2, 4, 3})) << "the time tables sort by time alone";
}

TEST(Standings, PointsAddUpInTheTable) {
    StandingsEntry table[Standings::kEntries];
    Standings::RaceResults results;
    for (i32 i = 0; i < 20; ++i) results.entries[i] = Rider(i, 10000 - 10 * i);  // rider 19 wins
    results.lapsDown[19] = 1;                                                  // ... a lap down
    i32 round[Standings::kEntries];
    EXPECT_EQ(Standings::AddPoints(table, results, round), 140);
    const StandingsEntry* winner = Standings::FindEntry(table, Standings::kEntries, Rider(18, 0));
    ASSERT_NE(winner, nullptr);
    EXPECT_EQ(winner->value, 25);
    EXPECT_EQ(round[winner - table], 25);
    EXPECT_EQ(Standings::FindEntry(table, Standings::kEntries, Rider(19, 0))->value, 0) << "last, a lap down";

    // The next round, in the other order: the points add to each rider's
    // entry, and a rider new to the table takes a free one.
    Standings::Clear(results);
    for (i32 i = 0; i < 20; ++i) results.entries[i] = Rider(i, 10000 + 10 * i);
    results.entries[20] = Rider(40, 10005);
    EXPECT_EQ(Standings::AddPoints(table, results, round), 140);
    EXPECT_EQ(Standings::FindEntry(table, Standings::kEntries, Rider(0, 0))->value, 25 + 0);
    EXPECT_EQ(Standings::FindEntry(table, Standings::kEntries, Rider(40, 0))->value, 20);
    EXPECT_EQ(Standings::FindEntry(table, Standings::kEntries, Rider(18, 0))->value, 25 + 0);
    EXPECT_EQ(Standings::FindEntry(table, Standings::kEntries, Rider(1, 0))->value, 0 + 16);
    StandingsEntry* sorted[Standings::kEntries];
    Standings::SortByPosition(table, Standings::kEntries, sorted);
    EXPECT_EQ(sorted[0]->value, 25);
    EXPECT_EQ(Standings::FirstFree(sorted, Standings::kEntries), &sorted[21]);
}

TEST(Standings, Lookups) {
    StandingsEntry entries[5];
    entries[1] = Rider(7, 1);
    entries[3] = {7, StandingsEntry::kPlayerRider, 2};  // a player's rider with the same key
    EXPECT_EQ(Standings::FindEntry(entries, 5, Rider(7, 0)), &entries[1]);
    EXPECT_EQ(Standings::IndexOf(entries, 5, entries[3]), 3);
    EXPECT_EQ(Standings::IndexOf(entries, 5, Rider(8, 0)), -1);
    EXPECT_EQ(Standings::FirstFree(entries, 5), &entries[0]);
    StandingsEntry* pointers[5] = {nullptr, &entries[0], nullptr, &entries[3], &entries[1]};
    EXPECT_EQ(Standings::IndexOf(pointers, 5, Rider(7, 0)), 4);
    EXPECT_EQ(Standings::RankOf(pointers, 5, Rider(7, 0)), 2) << "the nulls before it do not count";
    EXPECT_EQ(Standings::FindEntry(pointers, 5, entries[3]), &pointers[3]);
    EXPECT_EQ(Standings::FirstFree(pointers, 5), &pointers[1]);
    EXPECT_EQ(Standings::RankOf(pointers, 5, Rider(9, 0)), -1);
}

class CollectTest : public RaceFixture {};

TEST_F(CollectTest, ResultsByMode) {
    Bike* a = AddBike(0);
    Bike* b = AddBike(1);
    AddBike(2);
    a->arcadeScore = 1200;
    b->arcadeScore = 300;
    a->lapTimer->bestLap = 2000;
    a->lapLimit = b->lapLimit = 0;  // both past their finish lap
    a->lapTimer->raceTime = 5400u;
    b->lapTimer->raceTime = 5300u | (2u << LapTimer::kLapBitsShift);
    // -2: still racing, timed after every finisher.
    constexpr i32 kRacing = -2;
    struct Case {
        const char* what;
        u32 mode;
        i32 values[3];
        u8 lapsDown[3];
    };
    const Case cases[] = {
        {"arcade: every bike's score", GameSettings::kModeArcade, {1200, 300, 0}, {0, 0, 0}},
        {"qualifying: a bike without a lap stays empty", GameSettings::kModeGpQualify, {2000, -1, -1}, {0, 0, 0}},
        {"a race: the finished bikes' times, the one still racing after them", GameSettings::kModeQuickRace,
         {5400, 5300, kRacing}, {0, 2, 0}},
        {"none collects nothing", GameSettings::kModeNone, {-1, -1, -1}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        GameSettings::mode.Set(c.mode);
        Standings::CollectRaceResults();
        for (i32 i = 0; i < 3; ++i) {
            const StandingsEntry& e = Standings::raceResults.entries[i];
            EXPECT_EQ(Standings::raceResults.stillRacing[i] != 0, c.values[i] == kRacing) << c.what << ", bike " << i;
            if (c.values[i] == kRacing) {
                EXPECT_GT(e.value, 5400) << c.what;
            } else {
                EXPECT_EQ(e.value, c.values[i]) << c.what << ", bike " << i;
            }
            EXPECT_EQ(e.kind == StandingsEntry::kEmpty, c.values[i] == -1) << c.what << ", bike " << i;
            if (e.kind != StandingsEntry::kEmpty) {
                EXPECT_EQ(e.key, BikeEntrant::RosterRider(Bikes::table[i])) << c.what;
            }
            EXPECT_EQ(Standings::raceResults.lapsDown[i], c.lapsDown[i]) << c.what << ", bike " << i;
        }
        EXPECT_EQ(Standings::raceResults.entries[3].kind, StandingsEntry::kEmpty) << c.what;
    }
}

TEST_F(CollectTest, ALocalPlayersEntryNamesThePlayerAndTheSeasonSlot) {
    Bike* p = AddBike(0, kEntrantLocalPlayer);
    const i32 player = BikeEntrant::LocalPlayer(p);
    ASSERT_GE(player, 0);
    const StandingsEntry e = Standings::EntryOf(p, 77);
    EXPECT_EQ(e.kind, StandingsEntry::kPlayerRider);
    EXPECT_EQ(e.PlayerIndex(), player);
    EXPECT_EQ(e.value, 77);
}

}  // namespace standings_test
