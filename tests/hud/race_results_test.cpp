// The results' rows: their order (riders, two blank rows, ghosts), places
// with lapped riders, the first page for the player's row, paging only once
// the scroll has settled, and a direction held at the opening ignored.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/text/text.h"
#include "core/text/text_ids.h"
#include "hud/net_results.h"
#include "tests/hud/race_screens_fixture.h"

namespace race_results_test {

using HudTest::RaceScreensTest;
using RaceResults::Row;

class RaceResultsTest : public RaceScreensTest {
protected:
    void TearDown() override {
        RaceResultsScreen::Get().directionHeld = nullptr;
        RaceScreensTest::TearDown();
    }
    std::vector<i32> Order() {
        std::vector<i32> out;
        for (i32 r = 0; r < RaceResults::rowCount; ++r) {
            out.push_back(RaceResults::rows[r].bike ? RaceResults::rows[r].bike->index : -1);
        }
        return out;
    }
    void Build() { RaceResults::Build(Bikes::table, Bikes::count, GameSettings::kScoreChampionship); }
    i32 Input(u32 event) {
        ScreenParams p;
        return RaceResultsScreen::Get().Input(p, event);
    }
    void Settle() {
        ScreenParams p;
        for (i32 i = 0; i < 200; ++i) RaceResultsScreen::Get().Tick(p);
    }
};

TEST_F(RaceResultsTest, RidersThenTwoBlankRowsThenGhostsAndLappedPlaces) {
    AddBike(4, kEntrantGhost);
    AddBike(5, kEntrantComputer);
    Finish(0, 6200);
    Finish(1, 6000);
    Finish(2, 6100, 1);  // crossed the line first but a lap down
    Finish(3, 6300);
    Finish(4, 5000);     // the ghost was fastest: it still comes last
    // Bike 5 has not finished, one lap down from the leader's lap: the
    // lapped rider stays behind it.
    timers_[5].raceTime = 0;
    Build();
    EXPECT_EQ(Order(), (std::vector<i32>{1, 0, 3, 2, -1, -1, 4}));
    EXPECT_EQ(RaceResults::rows[0].place, 0);
    EXPECT_EQ(RaceResults::rows[2].place, 2);
    EXPECT_EQ(RaceResults::rows[3].place, 4);  // one unfinished rider with fewer laps down
    EXPECT_EQ(RaceResults::rows[6].place, 4);  // the ghost counts after the blanks
    // The result column: the winner's time, a gap, and the lapped rider's
    // laps behind in the localised form.
    Text::SetLookupHook([](TextId id) -> const char* { return id == TextIds::kResultsLapped ? "+%1 Lap(s)" : ""; });
    char text[48];
    RaceResults::ResultText(1, GameSettings::kScoreChampionship, text, sizeof text);
    EXPECT_STREQ(text, "+03.33");  // 200 frames behind
    RaceResults::ResultText(3, GameSettings::kScoreChampionship, text, sizeof text);
    EXPECT_STREQ(text, "+1 Lap(s)");
    Text::SetLookupHook(nullptr);
}

TEST_F(RaceResultsTest, TheComparatorIsAStrictOrderOverBlanksGhostsAndUnsetWords) {
    AddBike(4, kEntrantGhost);
    Finish(0, 100);
    timers_[1].raceTime = 0xFFFFFFFFu;  // an unset finish word
    timers_[2].raceTime = 0x90000010u;
    Finish(3, 100);
    const Row rows[] = {Row{}, Row{}, {&bikes_[0], 0}, {&bikes_[1], 0}, {&bikes_[2], 0}, {&bikes_[3], 0},
                        {&bikes_[4], 0}};
    const i32 mode = GameSettings::kScoreChampionship;
    for (const Row& a : rows) {
        EXPECT_FALSE(RaceResults::Before(a, a, mode));
        for (const Row& b : rows) {
            EXPECT_FALSE(RaceResults::Before(a, b, mode) && RaceResults::Before(b, a, mode));
        }
    }
    // Two blank rows are equal, not compared through their bikes.
    EXPECT_FALSE(RaceResults::Before(rows[0], rows[1], mode));
    // Keys compared with less-than: no difference that overflows.
    EXPECT_TRUE(RaceResults::Before(rows[2], rows[3], mode));
    EXPECT_TRUE(RaceResults::Before(rows[2], rows[4], mode));
    EXPECT_TRUE(RaceResults::Before(rows[4], rows[3], mode));
    // Equal keys go by bike index.
    EXPECT_TRUE(RaceResults::Before(rows[2], rows[5], mode));
    EXPECT_FALSE(RaceResults::Before(rows[5], rows[2], mode));
    // Blank rows between riders and ghosts.
    EXPECT_TRUE(RaceResults::Before(rows[3], rows[0], mode));
    EXPECT_TRUE(RaceResults::Before(rows[0], rows[6], mode));
}

TEST_F(RaceResultsTest, TheFirstPageHoldsThePlayersRow) {
    struct Case {
        i32 row, count, target;
    };
    for (const Case c : {Case{0, 20, 0}, Case{1, 20, 0}, Case{13, 20, 6}, Case{13, 16, 6}, Case{19, 20, 12},
                         Case{19, 22, 12}, Case{5, 6, 0}, Case{20, 20, 12}}) {
        EXPECT_EQ(RaceResults::InitialTarget(c.row, c.count), c.target) << c.row << " of " << c.count;
    }
}

TEST_F(RaceResultsTest, PagingWaitsForTheScrollToSettle) {
    for (i32 i = kBikes; i < 20; ++i) AddBike(i, kEntrantComputer);
    for (i32 i = 0; i < 20; ++i) Finish(i, u32(6000 + 10 * i));
    RaceResultsScreen::Get().directionHeld = [] { return false; };
    ScreenParams p;
    RaceResultsScreen::Get().Enter(p);
    EXPECT_EQ(RaceResultsScreen::Scroll().Target(), 0);
    Input(ScreenEvent::kDown);
    EXPECT_EQ(RaceResultsScreen::Scroll().Target(), 6);
    RaceResultsScreen::Get().Tick(p);
    Input(ScreenEvent::kDown);
    EXPECT_EQ(RaceResultsScreen::Scroll().Target(), 6) << "paged before the scroll settled";
    Settle();
    EXPECT_EQ(RaceResultsScreen::Scroll().Current(), 6.0f);
    Input(ScreenEvent::kDown);
    EXPECT_EQ(RaceResultsScreen::Scroll().Target(), 12);
    Settle();
    Input(ScreenEvent::kDown);
    EXPECT_EQ(RaceResultsScreen::Scroll().Target(), 12);
    Input(ScreenEvent::kUp);
    EXPECT_EQ(RaceResultsScreen::Scroll().Target(), 6);
    EXPECT_EQ(Input(ScreenEvent::kConfirm), 0);
}

TEST_F(RaceResultsTest, ADirectionHeldAtTheOpeningDoesNotScroll) {
    for (i32 i = kBikes; i < 20; ++i) AddBike(i, kEntrantComputer);
    for (i32 i = 0; i < 20; ++i) Finish(i, u32(6000 + 10 * i));
    static bool held = true;
    held = true;
    RaceResultsScreen::Get().directionHeld = [] { return held; };
    ScreenParams p;
    RaceResultsScreen::Get().Enter(p);
    Input(ScreenEvent::kDown);
    Input(ScreenEvent::kDown);
    EXPECT_EQ(RaceResultsScreen::Scroll().Target(), 0);
    held = false;
    Input(0);
    Input(ScreenEvent::kDown);
    EXPECT_EQ(RaceResultsScreen::Scroll().Target(), 6);
}

// A network race shows the host's values, not this machine's copies of the
// bikes: bike 3 crossed the line here but the host holds no final value
// for it yet; bike 2 never finished here but the host confirmed its time.
struct HostValue {
    bool out;
    i32 value;
    bool final;
};
HostValue g_host[4];

bool HostResults(i32 bike, NetResults::Result* r) {
    if (bike < 0 || bike >= 4) return false;
    *r = NetResults::Result{g_host[bike].out, g_host[bike].value, g_host[bike].final};
    return true;
}

TEST_F(RaceResultsTest, ANetworkRaceRanksTheHostsValues) {
    auto* saved = NetResults::source;
    NetResults::source = &HostResults;
    GameSettings::mode.Set(GameSettings::kModeLan);
    Finish(0, 6200);
    Finish(1, 6000);
    Finish(3, 5000);
    struct Case {
        i32 scoring;
        HostValue host[4];
        std::vector<i32> order;
    };
    const Case cases[] = {
        // Times, smaller first; only final values count.
        {GameSettings::kScoreChampionship,
         {{false, 6100, true}, {false, 6000, true}, {false, 5900, true}, {false, 5000, false}},
         {2, 1, 0}},
        // Scores, larger first; a rider whose machine left is not listed.
        {GameSettings::kScoreStunt,
         {{false, 10, true}, {false, 30, true}, {true, -1, false}, {false, 20, true}},
         {1, 3, 0}},
    };
    for (const Case& c : cases) {
        std::copy(std::begin(c.host), std::end(c.host), g_host);
        // Computer riders are left out of score tables: make them humans.
        for (i32 i = 1; i < kBikes; ++i) entrants_[i].kind = kEntrantRemoteHuman;
        RaceResults::Build(Bikes::table, Bikes::count, c.scoring);
        EXPECT_EQ(Order(), c.order) << "scoring " << c.scoring;
    }
    // Outside a network race the bikes' own values hold again.
    GameSettings::mode.Set(GameSettings::kModeQuickRace);
    Build();
    EXPECT_EQ(Order(), (std::vector<i32>{3, 1, 0}));
    NetResults::source = saved;
}

}  // namespace race_results_test
