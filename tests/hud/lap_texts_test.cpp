// The lap texts: the first lap never freezes, later laps show the lap just
// finished for three seconds (a flagged lap in red), a split takes the
// paused time apart, a spoiled lap reads red, and a new best lap blinks
// once a second for six seconds.
#include <string>

#include "hud/lap_texts.h"
#include "race/state/lap_timer.h"
#include "tests/hud/hud_fixture.h"

namespace hud_test {

namespace {

class LapTextTest : public HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        bike.lapTimer = &timer;
    }
    std::string Current(i32 frame, bool* red = nullptr, std::string* split = nullptr) {
        char out[LapTimes::kTextSize], s[LapTimes::kTextSize];
        const bool r = LapTimes::CurrentLapText(bike, frame, out, split ? s : nullptr);
        if (red) *red = r;
        if (split) *split = s;
        return out;
    }
    std::string Best(i32 frame) {
        char out[LapTimes::kTextSize];
        LapTimes::BestLapText(bike, frame, out);
        return out;
    }
    Bike bike;
    LapTimer timer;
};

}  // namespace

TEST_F(LapTextTest, TheFirstLapNeverFreezesAndLaterLapsShowTheFinishedLap) {
    bike.lapCounter = 1;
    timer.lapStart = 0;
    timer.lastLap = 5000;
    EXPECT_EQ(Current(60), "0:01.00") << "lap 1 runs from its start";
    bike.lapCounter = 2;
    timer.lapStart = 6000;
    bool red = true;
    EXPECT_EQ(Current(6000 + 179, &red), "1:23.33");
    EXPECT_FALSE(red);
    EXPECT_EQ(Current(6000 + 180), "0:03.00") << "three seconds later the new lap runs";
    // A flagged last lap: the lap's time in red.
    timer.lastLap = -1;
    timer.previousLap = 1700;
    EXPECT_EQ(Current(6010, &red), "0:28.33");
    EXPECT_TRUE(red);
    // A lap marked no-record never freezes.
    timer.flagged = 1;
    EXPECT_EQ(Current(6010), "0:00.16");
}

TEST_F(LapTextTest, PausedFramesAreLeftOutOrShownApartAsASplit) {
    bike.lapCounter = 1;
    timer.lapStart = 0;
    timer.stoppedFrames = 120;
    std::string split;
    EXPECT_EQ(Current(600), "0:10.00");
    EXPECT_EQ(Current(600, nullptr, &split), "0:08.00");
    EXPECT_EQ(split, "+02.00");
    // Before the lights the race frame counts up from far below 0: the
    // time is not set yet (and nothing overflows).
    EXPECT_EQ(Current(RaceClock::kUnset + 100), "--:--.--");
    bool red = false;
    bike.lapInvalid = 1;
    Current(600, &red);
    EXPECT_TRUE(red) << "a spoiled lap";
    bike.lapInvalid = 0;
    bike.leftTrack = 1;
    Current(8, &red);
    EXPECT_TRUE(red) << "off the track, frame bit 3";
    Current(7, &red);
    EXPECT_FALSE(red);
}

TEST_F(LapTextTest, ANewBestLapBlinksOnceASecondForSixSeconds) {
    bike.lapCounter = 3;
    timer.lapStart = 1000;
    timer.lastLap = 4321;
    timer.bestLap = 4321;
    for (i32 e = 0; e < 420; e += 7) {
        const bool off = e < 360 && e % 60 >= 30;
        EXPECT_EQ(Best(1000 + e), off ? "" : "1:12.01") << e;
    }
    // A best set before this lap does not blink.
    timer.lastLap = 5000;
    EXPECT_EQ(Best(1000 + 40), "1:12.01");
    // No best yet: the unset form.
    timer.bestLap = -1;
    EXPECT_EQ(Best(1000), "--:--.--");
}

}  // namespace hud_test
