// A bike's stat watch: the words it watches, the changes it notes, which
// entry rides along with the bike's next record, and a received value.
#include <gtest/gtest.h>

#include <vector>

#include "race/state/lap_timer.h"
#include "race/state/race_clock.h"
#include "racers/bike.h"
#include "racers/bike_stat_watch.h"

namespace bike_stat_watch_test {

// A bike with only the lap timer and the watch over it.
struct WatchedBike {
    Bike bike;
    WatchedBike() {
        LapTimer::Create(&bike);
        BikeStatWatch::Create(&bike);
    }
    ~WatchedBike() {
        delete bike.statWatch;
        delete bike.lapTimer;
        RaceClock::frame = 0;
    }
    BikeStatWatch::Entry& At(i32 entry) { return bike.statWatch->entries[entry]; }
};

TEST(BikeStatWatch, ItWatchesTheLapTimesFromTheirValuesAtTheStart) {
    WatchedBike w;
    ASSERT_NE(w.bike.statWatch, nullptr);
    w.bike.lapTimer->bestLap = 100;
    for (i32 i = 0; i < BikeStatWatch::kEntries; ++i) {
        const bool watched = i == BikeStatWatch::kBestLap || i == BikeStatWatch::kLastLap;
        EXPECT_EQ(w.At(i).word != nullptr, watched) << i;
    }
    EXPECT_EQ(w.At(BikeStatWatch::kBestLap).word, &w.bike.lapTimer->bestLap);
    EXPECT_EQ(w.At(BikeStatWatch::kBestLap).last, -1);
    EXPECT_EQ(w.At(BikeStatWatch::kLastLap).word, &w.bike.lapTimer->lastLap);
    // Without a lap timer there is nothing to watch.
    Bike bare;
    EXPECT_EQ(BikeStatWatch::Create(&bare), nullptr);
    EXPECT_EQ(bare.statWatch, nullptr);
}

TEST(BikeStatWatch, AChangeIsToBeSentFiveTimesFromItsFrame) {
    WatchedBike w;
    RaceClock::frame = 40;
    BikeStatWatch::Update(&w.bike);
    EXPECT_EQ(w.At(BikeStatWatch::kBestLap).repeats, 0) << "nothing changed";
    EXPECT_EQ(w.At(BikeStatWatch::kBestLap).sendFrame, BikeStatWatch::kNeverSent);

    w.bike.lapTimer->lastLap = 3000;
    RaceClock::frame = 41;
    BikeStatWatch::Update(&w.bike);
    const BikeStatWatch::Entry& last = w.At(BikeStatWatch::kLastLap);
    EXPECT_EQ(last.last, 3000);
    EXPECT_EQ(last.sendFrame, 41);
    EXPECT_EQ(last.repeats, BikeStatWatch::kRepeats);
    EXPECT_EQ(w.At(BikeStatWatch::kBestLap).repeats, 0);
}

TEST(BikeStatWatch, TheChangedValueRidesAlongUntilSentThenTheEntriesTakeTurns) {
    WatchedBike w;
    RaceClock::frame = 10;
    w.bike.lapTimer->lastLap = 2900;
    w.bike.lapTimer->bestLap = 2900;
    BikeStatWatch::Update(&w.bike);
    // Both changed: the lower entry first, then the two alternate as their
    // sends run down together.
    std::vector<i32> order;
    for (int send = 0; send < 10; ++send) {
        RaceClock::frame = 20 + send;
        i32 value = 0;
        order.push_back(BikeStatWatch::Pick(&w.bike, &value));
        EXPECT_EQ(value, 2900);
    }
    const std::vector<i32> kBoth = {22, 23, 22, 23, 22, 23, 22, 23, 22, 23};
    EXPECT_EQ(order, kBoth);
    EXPECT_EQ(w.At(BikeStatWatch::kBestLap).repeats, 0);
    EXPECT_EQ(w.At(BikeStatWatch::kLastLap).repeats, 0);
    // No sends left: the one sent longest ago.
    RaceClock::frame = 40;
    i32 value = 0;
    EXPECT_EQ(BikeStatWatch::Pick(&w.bike, &value), BikeStatWatch::kBestLap);  // sent at 28, the other at 29
    EXPECT_EQ(BikeStatWatch::Pick(&w.bike, &value), BikeStatWatch::kLastLap);
    // A new change goes before the turns.
    w.bike.lapTimer->lastLap = 2800;
    BikeStatWatch::Update(&w.bike);
    EXPECT_EQ(BikeStatWatch::Pick(&w.bike, &value), BikeStatWatch::kLastLap);
    EXPECT_EQ(value, 2800);
    // A bike without a watch sends no value.
    Bike bare;
    EXPECT_EQ(BikeStatWatch::Pick(&bare, &value), -1);
}

TEST(BikeStatWatch, AReceivedValueIsStoredInTheWatchedWord) {
    WatchedBike w;
    const i32 lastLap = w.bike.lapTimer->lastLap;
    BikeStatWatch::Receive(&w.bike, BikeStatWatch::kBestLap, 2750);
    EXPECT_EQ(w.bike.lapTimer->bestLap, 2750);
    // Entries out of range or watching nothing change nothing.
    for (const i32 entry : {-1, 0, 21, 24, BikeStatWatch::kEntries}) {
        BikeStatWatch::Receive(&w.bike, entry, 5);
        EXPECT_EQ(w.bike.lapTimer->bestLap, 2750) << entry;
        EXPECT_EQ(w.bike.lapTimer->lastLap, lastLap) << entry;
    }
}

}  // namespace bike_stat_watch_test
