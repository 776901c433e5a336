// The helmet row a rider's lap timer sets in qualifying: a helmet for each
// split point passed, in its verdict's colour, from the frame it was passed;
// the line puts the row out helmet by helmet, and the next lap's splits
// bring new ones.
#include <gtest/gtest.h>

#include "hud/helmets.h"
#include "tests/race/race_fixture.h"

namespace helmet_row_test {

using race_test::RaceFixture;

class HelmetRowTest : public RaceFixture {
protected:
    // Helmets that show at the frame (the overlay's period of 10).
    static i32 Visible(const HelmetRow& row, i32 frame) {
        i32 n = 0;
        for (const HelmetRow::Slot& s : row.slots) {
            f32 k = 0.0f, pop = 0.0f;
            n += HelmetRow::Look(s, frame, 10, &k, &pop);
        }
        return n;
    }
};

TEST_F(HelmetRowTest, TheLapTimersSplitsSetTheRow) {
    Bike* b = AddBike(0, kEntrantLocalPlayer);
    Step(0);
    EXPECT_EQ(Visible(Helmets::RowOf(*b), 0), 0) << "no split passed yet";

    // Lap 1 in 1800 frames: the split points at 600 and 1200, both the
    // session's best.
    RideLap(b, 1, 0, 700, 1800);
    HelmetRow row = Helmets::RowOf(*b);
    EXPECT_EQ(row.slots[0].state, LapTimer::kRaceBest);
    EXPECT_EQ(row.slots[0].shown, 600);
    EXPECT_EQ(row.slots[0].hidden, -1);
    EXPECT_EQ(row.slots[1].state, 0) << "the second split is still ahead";
    EXPECT_EQ(Visible(row, 700), 1);
    for (i32 f = 701; f <= 1800; ++f) {
        Place(b, f < 1800 ? 1 : 2, f < 1800 ? u32(i64(f) * 65536 / 1800) : 0u);
        Step(f);
    }
    row = Helmets::RowOf(*b);
    EXPECT_EQ(row.slots[1].state, LapTimer::kRaceBest);
    EXPECT_EQ(row.slots[1].shown, 1200);
    EXPECT_EQ(row.slots[2].state, 0) << "the track has two split points";
    // The line puts them out, the last first.
    EXPECT_EQ(row.slots[0].hidden, 1815);
    EXPECT_EQ(row.slots[1].hidden, 1810);
    EXPECT_EQ(Visible(row, 1812), 2) << "the second shrinking, the first whole";
    EXPECT_EQ(Visible(row, 1822), 1);
    EXPECT_EQ(Visible(row, 1830), 0);

    // Lap 2, slower to the first split: a plain helmet pops in there.
    const i32 split = 1800 + 2400 / 3;
    RideLap(b, 2, 1800, split, 2400);
    row = Helmets::RowOf(*b);
    EXPECT_EQ(row.slots[0].state, LapTimer::kPlain);
    EXPECT_EQ(row.slots[0].shown, split);
    EXPECT_EQ(row.slots[0].hidden, -1);
    EXPECT_EQ(Visible(row, split + 1), 1);
    EXPECT_EQ(row.slots[1].state, LapTimer::kRaceBest) << "the last lap's, gone at 1810";
    EXPECT_EQ(Visible(row, split + 1), 1);
}

TEST_F(HelmetRowTest, ARiderWithoutATimerHasNoHelmets) {
    Bike bike;
    bike.lapTimer = nullptr;
    const HelmetRow row = Helmets::RowOf(bike);
    for (const HelmetRow::Slot& s : row.slots) EXPECT_EQ(s.state, 0);
}

}  // namespace helmet_row_test
