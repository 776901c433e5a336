// The race order: ties, the finish by laps, by a time limit and never, the
// finish line moved behind a winner, the orders kept from step to step, and
// the displayed positions of each scoring mode.
#include <gtest/gtest.h>

#include <vector>

#include "core/tweak/tweak_kinds.h"
#include "race/state/game_settings.h"
#include "race/state/race_end_settings.h"
#include "tests/race/race_fixture.h"

namespace race_order_test {

using race_test::RaceFixture;

class RaceOrderTest : public RaceFixture {
protected:
    static std::vector<i32> Indices(Bike* const* list) {
        std::vector<i32> out;
        for (i32 i = 0; i < RaceOrder::count; ++i) out.push_back(list[i]->index);
        return out;
    }
    static std::vector<i32> Positions() {
        std::vector<i32> out;
        for (i32 i = 0; i < Bikes::count; ++i) out.push_back(Bikes::table[i]->racePosition);
        return out;
    }
};

TEST_F(RaceOrderTest, EqualProgressGoesByTheHigherIndex) {
    for (i32 i = 0; i < 4; ++i) Place(AddBike(i), 1, 1000);
    Step(0);
    EXPECT_EQ(Indices(RaceOrder::order), (std::vector<i32>{3, 2, 1, 0}));
    EXPECT_EQ(Indices(RaceOrder::progress), (std::vector<i32>{3, 2, 1, 0}));
    EXPECT_EQ(Positions(), (std::vector<i32>{3, 2, 1, 0}));
    for (i32 i = 0; i < 4; ++i) EXPECT_EQ(Bikes::table[i]->raceOrderIndex, 3 - i);
    // A lap ahead beats any place on the lap; on the lap the place decides.
    Place(Bikes::table[0], 2, 10);
    Place(Bikes::table[1], 1, 5000);
    Step(1);
    EXPECT_EQ(Indices(RaceOrder::order), (std::vector<i32>{0, 1, 3, 2}));
    EXPECT_EQ(Indices(RaceOrder::progress), (std::vector<i32>{1, 3, 2, 0})) << "the lap alone";
}

TEST_F(RaceOrderTest, ARaceToItsLapsEndsBehindTheWinner) {
    Bike* leader = AddBike(0);
    Bike* second = AddBike(1);
    Bike* lapped = AddBike(2);
    for (Bike* b : {leader, second, lapped}) b->lapLimit = 2;
    Place(leader, 2, 60000);
    Place(second, 2, 50000);
    Place(lapped, 1, 55000);
    Step(0);
    EXPECT_EQ(Indices(RaceOrder::order), (std::vector<i32>{0, 1, 2}));
    Place(leader, 3, 100);
    Step(1);
    EXPECT_TRUE(Bike::IsPastLapLimit(leader));
    EXPECT_EQ(leader->winner, 1);
    EXPECT_EQ(leader->raceResult, 1u);
    EXPECT_EQ(second->lapLimit, 2) << "on its last lap already";
    EXPECT_EQ(lapped->lapLimit, 1) << "finishes at its next crossing";
    Step(2);
    EXPECT_EQ(lapped->lapTimer->LapsBehind(), 1);
    Place(lapped, 2, 100);
    Step(3);
    EXPECT_TRUE(Bike::IsPastLapLimit(lapped));
    EXPECT_EQ(lapped->raceResult, 3u) << "it finished third, lapped";
    EXPECT_EQ(Indices(RaceOrder::order), (std::vector<i32>{0, 1, 2})) << "still behind the lead lap";
    Place(second, 3, 100);
    Step(4);
    EXPECT_EQ(second->raceResult, 2u);
    EXPECT_EQ(Indices(RaceOrder::order), (std::vector<i32>{0, 1, 2}));
    EXPECT_EQ(second->winner, 0);
}

// With a time limit every bike's finish lap is its next until the end
// frame; from the end frame on, the lap it is on: a crossing after the limit
// finishes the bike.
TEST_F(RaceOrderTest, ATimeLimitCrossingAfterTheLimitFinishes) {
    GameSettings::raceEnd.Set(GameSettings::kEndTimeLimit);
    GameSettings::timeLimit.Set(40);  // frame 2400
    Bike* b = AddBike(0);
    Step(0);
    EXPECT_EQ(b->lapTimer->endFrame, 2400);
    RideLap(b, 1, 0, 1800);
    EXPECT_FALSE(Bike::IsPastLapLimit(b)) << "before the limit a crossing is a lap";
    EXPECT_EQ(b->lapLimit, 3);
    RideLap(b, 2, 1800, 3600);
    EXPECT_EQ(b->lapLimit, 2) << "fixed at the end frame";
    EXPECT_TRUE(Bike::IsPastLapLimit(b));
    EXPECT_EQ(b->lapTimer->timingActive, 0);
    const u32 time = b->lapTimer->Time();
    Step(3601);
    EXPECT_EQ(b->lapTimer->Time(), time) << "the clock stops at the finish";
}

TEST_F(RaceOrderTest, ARaceThatNeverEndsFinishesNobody) {
    GameSettings::raceEnd.Set(GameSettings::kEndNever);
    Bike* b = AddBike(0);
    b->lapLimit = 1;
    Step(0);
    for (i32 lap = 1; lap <= 4; ++lap) RideLap(b, lap, 1800 * (lap - 1), 1800 * lap);
    EXPECT_FALSE(Bike::IsPastLapLimit(b));
    EXPECT_EQ(b->lapCounter, 5);
    EXPECT_EQ(b->lapTimer->endFrame, 7201) << "always the next frame";
    EXPECT_EQ(b->winner, 0);
}

TEST_F(RaceOrderTest, DisplayedPositionsByScoringMode) {
    // Bikes 0..3 in race order 2, 0, 3, 1; tag scores and best laps in
    // other orders; bike 3 has no best lap.
    const u32 along[4] = {40000, 10000, 50000, 30000};
    const i32 tag[4] = {5, 9, 1, 9};
    const i32 best[4] = {2000, 1900, 2100, -1};
    struct Case {
        const char* what;
        u32 scoring;
        std::vector<i32> positions;
    };
    const std::vector<Case> cases = {
        {"championship: race order", GameSettings::kScoreChampionship, {1, 3, 0, 2}},
        {"tag: by score, ties in race order", GameSettings::kScoreTag, {2, 1, 3, 0}},
        {"qualify: by best lap, none last", GameSettings::kScoreQualify, {1, 0, 2, 3}},
        {"stunt before the end frame: race order", GameSettings::kScoreStunt, {1, 3, 0, 2}},
    };
    for (const Case& c : cases) {
        ClearBikes();
        GameSettings::scoringMode.Set(c.scoring);
        for (i32 i = 0; i < 4; ++i) {
            Bike* b = AddBike(i);
            Place(b, 1, along[i]);
            b->tagScore = tag[i];
            b->lapTimer->bestLap = best[i];
        }
        Step(0);
        EXPECT_EQ(Indices(RaceOrder::order), (std::vector<i32>{2, 0, 3, 1})) << c.what;
        EXPECT_EQ(Positions(), c.positions) << c.what;
    }
    EXPECT_EQ(Indices(RaceOrder::bestLaps), (std::vector<i32>{1, 0, 2, 3}));
}

TEST_F(RaceOrderTest, AFinishedBikeKeepsThePositionItFinishedIn) {
    Bike* a = AddBike(0);
    Bike* b = AddBike(1);
    a->lapLimit = b->lapLimit = 1;
    Place(a, 1, 60000);
    Place(b, 1, 50000);
    Step(0);
    Place(a, 2, 10);
    Step(1);
    EXPECT_EQ(a->racePosition, 0);
    // The loser passes the winner's place on the lap: the winner keeps 0.
    Place(b, 1, 65000);
    Step(2);
    EXPECT_EQ(a->racePosition, 0);
    EXPECT_EQ(b->racePosition, 1);
}

// Two finished bikes compare by their positions, any other pair by their
// keys, so three bikes can each be ahead of the next round a circle: a
// lapped bike that finished second (X), a lead-lap bike that finished third
// (Y) and a lead-lap bike still riding (Z). Insertion over the last step's
// order keeps that order where the rule gives none; a library sort would
// move X to the front, and with more bikes may run past the array.
TEST_F(RaceOrderTest, ACircleOfComparisonsKeepsTheLastOrder) {
    Bike* y = AddBike(0);
    Bike* z = AddBike(1);
    Bike* x = AddBike(2);
    y->lapLimit = 3;
    Place(y, 4, 100);
    y->racePosition = 2;
    Place(z, 3, 30000);
    z->lapLimit = 3;
    Place(x, 3, 100);
    x->lapLimit = 2;
    x->racePosition = 1;
    ASSERT_TRUE(RaceOrder::Ahead(x, y));
    ASSERT_TRUE(RaceOrder::Ahead(y, z));
    ASSERT_TRUE(RaceOrder::Ahead(z, x));
    RaceOrder::order[0] = y;
    RaceOrder::order[1] = z;
    RaceOrder::order[2] = x;
    RaceOrder::count = 3;
    RaceOrder::Sort();
    EXPECT_EQ(Indices(RaceOrder::order), (std::vector<i32>{0, 1, 2}));

    // Twenty bikes in circles of three, many times over: every bike stays
    // in the order once.
    ClearBikes();
    for (i32 i = 0; i < 20; ++i) {
        Bike* b = AddBike(i);
        switch (i % 3) {
            case 0: b->lapLimit = 3; Place(b, 4, 100); b->racePosition = 2 + i; break;
            case 1: b->lapLimit = 3; Place(b, 3, u32(1000 * i)); break;
            default: b->lapLimit = 2; Place(b, 3, 100); b->racePosition = i - 1; break;
        }
    }
    for (i32 step = 0; step < 50; ++step) {
        for (i32 i = 0; i < 20; ++i) {
            Bike* b = Bikes::table[i];
            if (i % 3 == 1) Place(b, 3, u32((1000 * i + 997 * step) % 60000));
        }
        RaceOrder::Sort();
        std::vector<i32> seen = Indices(RaceOrder::order);
        std::sort(seen.begin(), seen.end());
        std::vector<i32> all(20);
        for (i32 i = 0; i < 20; ++i) all[size_t(i)] = i;
        ASSERT_EQ(seen, all) << "step " << step;
    }
}

TEST_F(RaceOrderTest, BikesJoinAndLeaveTheOrder) {
    AddBike(0);
    AddBike(2);
    Step(0);
    EXPECT_EQ(RaceOrder::count, 2);
    AddBike(1);
    Step(1);
    EXPECT_EQ(RaceOrder::count, 3);
    delete Bikes::table[2]->lapTimer;
    Bikes::table[2] = nullptr;
    Step(2);
    EXPECT_EQ(Indices(RaceOrder::order), (std::vector<i32>{1, 0}));
}

}  // namespace race_order_test
