// The simulated time of a championship rider the race did not run: the grid
// row's lookups, a time worked out by hand from a fixed sequence, and the
// rows the tables cannot answer.
#include <gtest/gtest.h>

#include "career/sim_race_time.h"
#include "core/shell/main_loop.h"
#include "core/tweak/tweak_kinds.h"
#include "race/state/game_settings.h"
#include "tests/support/tweak_values_guard.h"

namespace sim_race_time_test {

// Circuit c's row: riders 21..2 in grid order (rider 21 on pole), their
// slots the other way round.
void Row(i32 c, i32 (&row)[SimRaceTime::kRowWords]) {
    row[0] = c;
    for (i32 i = 0; i < 20; ++i) {
        row[1 + i] = 21 - i;
        row[21 + i] = 2 + i;
    }
}

class SimRaceTimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedSteps_ = MainLoop::stepCount;
        savedState_ = SimRaceTime::random.state;
    }
    void TearDown() override {
        MainLoop::stepCount = savedSteps_;
        SimRaceTime::random.state = savedState_;
    }
    TestSupport::TweakValuesGuard guard_{"game/"};
    i32 savedSteps_ = 0;
    u64 savedState_ = 0;
};

TEST_F(SimRaceTimeTest, GridLookups) {
    i32 row[SimRaceTime::kRowWords];
    Row(3, row);
    EXPECT_EQ(SimRaceTime::FindGridIndex(row, 21), 0);
    EXPECT_EQ(SimRaceTime::FindGridIndex(row, 2), 19);
    EXPECT_EQ(SimRaceTime::FindGridIndex(row, 3), 18);
    EXPECT_EQ(SimRaceTime::FindGridIndex(row, 1), -1);
    EXPECT_EQ(SimRaceTime::FindSlot(row, 2), 0);
    EXPECT_EQ(SimRaceTime::FindSlot(row, 21), 19);
    EXPECT_EQ(SimRaceTime::FindSlot(row, 0), -1);
    EXPECT_EQ(SimRaceTime::FindGridIndex(row, 3), 18) << "the circuit word is not a rider";
}

TEST_F(SimRaceTimeTest, TheSkillLevelIsTheDifficultyLessOneClamped) {
    const i32 want[] = {0, 0, 1, 2, 3};  // off, easy, normal, hard, legend
    for (u32 d = 0; d < 5; ++d) {
        GameSettings::aiDifficulty.Set(d);
        EXPECT_EQ(SimRaceTime::SkillLevel(), want[d]) << d;
    }
}

// Circuit 0 (T1 8216, T2 6573 frames): a = 8216000 / 60 = 136933, b =
// 6573000 / 60 = 109550. At "hard" k = 2: a + trunc(-27383 x 2 / 3) =
// 136933 - 18255 = 118678. The sequence from state 0 with 5 steps added:
// state 5 x 6364136223846793005 + 1, and its bits 21..51 mod 500 are 363.
// Rider 12 is tenth on the grid: 9 x 750 = 6750.
TEST_F(SimRaceTimeTest, ATimeWorkedOutByHand) {
    i32 row[SimRaceTime::kRowWords];
    Row(0, row);
    GameSettings::aiDifficulty.Set(GameSettings::kAiHard);
    SimRaceTime::random.state = 0;
    MainLoop::stepCount = 5;
    const u64 state = 5ull * 6364136223846793005ull + 1ull;
    const i32 r = i32(u32((state >> 21) & 0x7FFFFFFFu) % 500u);
    EXPECT_EQ(r, 363) << "the draw, by hand";
    EXPECT_EQ(SimRaceTime::Compute(row, 12), 118678 + 363 + 6750);
    EXPECT_EQ(SimRaceTime::random.state, state);

    // Legend is the fast time itself, easy the slow one.
    GameSettings::aiDifficulty.Set(GameSettings::kAiLegend);
    SimRaceTime::random.state = 0;
    EXPECT_EQ(SimRaceTime::Compute(row, 21), 109550 + 363);
    GameSettings::aiDifficulty.Set(GameSettings::kAiEasy);
    SimRaceTime::random.state = 0;
    EXPECT_EQ(SimRaceTime::Compute(row, 21), 136933 + 363);
}

// The tables hold 18 circuits: a row naming any other is not raced, and so
// is a rider not on the grid.
TEST_F(SimRaceTimeTest, ARowOutsideTheTablesIsNotRaced) {
    i32 row[SimRaceTime::kRowWords];
    for (const i32 c : {-1, 18, 1000, 0x7FFFFFFF}) {
        Row(c, row);
        EXPECT_EQ(SimRaceTime::Compute(row, 12), -1) << "circuit " << c;
    }
    Row(17, row);
    SimRaceTime::random.state = 0;
    MainLoop::stepCount = 5;
    EXPECT_EQ(SimRaceTime::Compute(row, 21), 363) << "circuit 17's times are zero";
    Row(0, row);
    EXPECT_EQ(SimRaceTime::Compute(row, 1), -1) << "not on the grid";
}

}  // namespace sim_race_time_test
