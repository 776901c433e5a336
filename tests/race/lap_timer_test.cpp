// The lap timer: laps and their flags, the race clock with its lap bits,
// splits and their verdicts, track sections, and the reference bests a full
// reset takes.
#include <gtest/gtest.h>

#include "career/player_profiles.h"
#include "career/player_settings.h"
#include "core/tweak/tweak_kinds.h"
#include "race/state/game_settings.h"
#include "race/state/race_end_settings.h"
#include "racers/bike_entrant.h"
#include "tests/race/race_fixture.h"

namespace lap_timer_test {

using race_test::RaceFixture;

class LapTimerTest : public RaceFixture {};

// Timing starts at frame 0 and the bike crosses the line at frame lapFrames. The lap time is the
// clock's difference less the held frames, and 1800 is the shortest that counts. A shorter lap
// leaves lastLap and bestLap at -1, while previousLap and raceBestLap still take its time.
TEST_F(LapTimerTest, LapsAsATable) {
    struct Case {
        const char* what;
        i32 lapFrames;
        i32 holdFrames;  // held still this long in mid-lap
        bool spoiled;    // the bike's lap invalid once in mid-lap
        i32 lastLap, previousLap, bestLap, raceBest;
        u8 flagged;
        i32 jumpFrames = 0;  // the race clock jumped this far in mid-lap (a stalled machine following its peers)
    };
    const Case cases[] = {
        {"1799 frames is flagged and no best", 1799, 0, false, -1, 1799, -1, 1799, 0},
        {"1800 frames is a lap", 1800, 0, false, 1800, 1800, 1800, 1800, 0},
        {"a spoiled lap is shown but sets no best", 1900, 0, true, 1900, 1900, -1, -1, 1},
        {"a hold moves the lap start: 1900 less 120 is short", 1900, 120, false, -1, 1780, -1, 1780, 0},
        {"a hold long enough keeps the lap", 2000, 120, false, 1880, 1880, 1880, 1880, 0},
        {"a lap the clock jumped 600 frames in counts them", 2400, 0, false, 2400, 2400, 2400, 2400, 0, 600},
    };
    for (const Case& c : cases) {
        ClearBikes();
        Bike* b = AddBike(0);
        Step(0);
        for (i32 f = 1; f <= c.lapFrames; ++f) {
            const i32 mid = c.lapFrames / 2;
            // Skipped frames get neither a placement nor a step, so the clock leaps from 1200 to
            // 1801 in the 2400 frame case. The lap still measures 2400 because it is taken from
            // the clock, while Time() counts steps and reads 1800.
            if (f > mid && f <= mid + c.jumpFrames) continue;
            b->hold = f > mid && f <= mid + c.holdFrames ? 1 : 0;
            // The mark is up for a single step, so the timer has to remember it until the line for
            // the lap to count as spoiled.
            b->lapInvalid = c.spoiled && f == mid ? 1 : 0;
            // A whole lap is 65536 along the track, so frame 900 of 1800 lies at 32768. The last
            // frame already belongs to lap 2, which is the crossing.
            Place(b, f < c.lapFrames ? 1 : 2, u32(i64(f) * 65536 / c.lapFrames));
            // Looked at one frame before the line, because the crossing sets stoppedFrames back to
            // 0.
            if (f == c.lapFrames - 1) {
                EXPECT_EQ(b->lapTimer->stoppedFrames, c.holdFrames) << c.what;
            }
            Step(f);
        }
        const LapTimer& t = *b->lapTimer;
        EXPECT_EQ(b->lapCompleted, 1) << c.what;
        EXPECT_EQ(t.lastLap, c.lastLap) << c.what;
        EXPECT_EQ(t.previousLap, c.previousLap) << c.what;
        EXPECT_EQ(t.bestLap, c.bestLap) << c.what;
        EXPECT_EQ(t.raceBestLap, c.raceBest) << c.what;
        EXPECT_EQ(t.flagged, c.flagged) << c.what;
        EXPECT_EQ(t.stoppedFrames, 0) << c.what;
        EXPECT_EQ(t.lapStart, c.lapFrames) << c.what << ": the next lap starts at the line";
        EXPECT_EQ(b->noRecord, 0) << c.what << ": the next lap starts clean";
        EXPECT_EQ(t.Time(), u32(c.lapFrames - c.jumpFrames)) << c.what << ": steps since timing began";
    }
}

TEST_F(LapTimerTest, AGhostKeepsTheNoRecordMarkIntoTheNextLap) {
    GameSettings::ghostBike.Set(true);
    Bike* b = AddBike(0);
    Step(0);
    b->lapInvalid = 1;
    RideLap(b, 1, 0, 2000);
    EXPECT_EQ(b->noRecord, 1);
    // The second lap is long enough and no longer marked invalid, so the kept noRecord is what
    // denies it a best. Without a ghost, the table above shows the mark cleared at the line.
    b->lapInvalid = 0;
    RideLap(b, 2, 2000, 4000);
    EXPECT_EQ(b->lapTimer->bestLap, -1);
}

TEST_F(LapTimerTest, TimingBeginsAtFrameZeroOrWithAPitLaneStartAtTheLine) {
    Bike* b = AddBike(0);
    // Frames below zero are the time before the start. The timer is updated directly here, at a
    // frame set by hand.
    RaceClock::frame = -5;
    LapTimer::Update(b);
    EXPECT_EQ(b->lapTimer->timingActive, 0) << "the lights are still on";
    Step(0);
    EXPECT_EQ(b->lapTimer->timingActive, 1);
    EXPECT_EQ(b->lapTimer->Time(), 0u) << "the step timing begins counts nothing";
    Step(1);
    EXPECT_EQ(b->lapTimer->Time(), 1u);

    ClearBikes();
    GameSettings::pitLaneStart.Set(true);
    b = AddBike(0);
    Step(0);
    Step(1);
    EXPECT_EQ(b->lapTimer->timingActive, 0) << "from the pit lane the clock waits for the line";
    // Lap 1 at 100 is just past the line, and this is the crossing that starts the clock.
    Place(b, 1, 100);
    Step(2);
    EXPECT_EQ(b->lapTimer->timingActive, 1);
    EXPECT_EQ(b->lapTimer->Time(), 0u);

    ClearBikes();
    // The pit lane start set above has not been switched off here, so this shows qualifying
    // scoring taking precedence over it.
    GameSettings::scoringMode.Set(GameSettings::kScoreQualify);
    b = AddBike(0);
    Step(0);
    EXPECT_EQ(b->lapTimer->timingActive, 1) << "qualifying times from frame 0 all the same";
}

// The step a bike finishes in still counts: a race of one lap takes as
// long as the lap; afterwards the clock stands.
TEST_F(LapTimerTest, TheRaceTimeStopsAfterTheFinishingStep) {
    Bike* b = AddBike(0);
    b->lapLimit = 1;
    Step(0);
    RideLap(b, 1, 0, 1900);
    ASSERT_TRUE(Bike::IsPastLapLimit(b));
    EXPECT_EQ(b->lapTimer->lastLap, 1900);
    EXPECT_EQ(b->lapTimer->Time(), 1900u);
    EXPECT_EQ(b->lapTimer->timingActive, 0);
    // One more step past the finish must leave the time at 1900.
    Step(1901);
    EXPECT_EQ(b->lapTimer->Time(), 1900u);
}

TEST_F(LapTimerTest, TheLapBitsHoldTheLapsBehindTheLeadersFinishLapClampedToThree) {
    struct Case {
        i32 finishLap;
        i32 lapsBehind;
    };
    // The count is the leader's finish lap 10 less the bike's own, held to the range 0 to 3:
    // finish lap 8 gives 2, 5 gives 3 rather than 5, and 12 gives 0 rather than -2.
    const Case cases[] = {{10, 0}, {9, 1}, {8, 2}, {7, 3}, {5, 3}, {12, 0}};
    for (const Case& c : cases) {
        ClearBikes();
        Bike* leader = AddBike(0);
        Bike* b = AddBike(1);
        leader->lapLimit = 10;
        b->lapLimit = c.finishLap;
        Place(leader, 1, 30000);
        Place(b, 1, 20000);
        for (i32 f = 0; f < 5; ++f) Step(f);
        // The laps behind are measured against the bike in first place, so the case means nothing
        // unless the leader really heads the order.
        ASSERT_EQ(RaceOrder::order[0], leader);
        EXPECT_EQ(b->lapTimer->LapsBehind(), c.lapsBehind) << "finish lap " << c.finishLap;
        EXPECT_EQ(b->lapTimer->Time(), 4u) << "finish lap " << c.finishLap;
        // raceTime holds the lap bits and the step count together. The mask must leave just the
        // count: 4 after steps 0 to 4, as the first one counts nothing.
        EXPECT_EQ(b->lapTimer->raceTime & LapTimer::kTimeMask, 4u);
    }
}

TEST_F(LapTimerTest, SplitVerdictsAsATable) {
    // Lap 1 takes 1800 frames (split 0 at 600); lap 2 runs the case's
    // length. Another bike may hold the race's best first split.
    struct Case {
        const char* what;
        i32 secondLap;
        i32 othersBest;  // -1: none
        bool noRecord;
        i32 verdict;
        i32 raceBestAfter;
    };
    const Case cases[] = {
        {"slower than the bike's own: plain", 2400, -1, false, LapTimer::kPlain, 600},
        {"the bike's best, not the race's", 1500, 300, false, LapTimer::kPersonalBest, 300},
        {"the race's best", 1500, -1, false, LapTimer::kRaceBest, 500},
        {"no-record: judged, offers nothing to the race", 1500, -1, true, LapTimer::kRaceBest, 600},
    };
    for (const Case& c : cases) {
        ClearBikes();
        Bike* b = AddBike(0);
        AddBike(1);
        Step(0);
        RideLap(b, 1, 0, 1800);
        EXPECT_EQ(b->lapTimer->bestSplits[0], 600) << c.what;
        EXPECT_EQ(b->lapTimer->splitVerdicts[0], u32(LapTimer::kRaceBest)) << c.what << ": the first lap sets both";
        // Bike 1's 300 beats the 600 from lap 1, so the later 500 is a best for bike 0 alone.
        if (c.othersBest >= 0) LapTimer::UpdateBestSplit(0, {1, c.othersBest});
        b->lapInvalid = c.noRecord ? 1 : 0;
        // Up to the first split point.
        const i32 split = 1800 + c.secondLap / 3;
        // The last argument sets the pace of a whole lap while the ride stops at the split. With a
        // 1500 frame lap that is frame 1800 + 500 = 2300.
        RideLap(b, 2, 1800, split, c.secondLap);
        b->lapInvalid = 0;
        const LapTimer& t = *b->lapTimer;
        EXPECT_EQ(t.lastSplit, 0) << c.what;
        EXPECT_EQ(t.lastSplitTime, c.secondLap / 3) << c.what;
        EXPECT_EQ(t.splitVerdict, c.verdict) << c.what;
        EXPECT_EQ(t.splitVerdicts[0], u32(c.verdict)) << c.what;
        EXPECT_EQ(t.splitFrames[0], split) << c.what;
        // The line at frame 1800 had lit this highlight; by the next lap's first split it must be
        // out again.
        EXPECT_EQ(t.splitHighlights[0], -1) << c.what;
        // The first split's verdict sits in the lowest two bits.
        EXPECT_EQ(t.packedVerdicts & 3u, u32(c.verdict)) << c.what;
        // The bike's own best falls even on a no-record lap: 500 replaces 600 there, while the
        // race's best stays at 600. A split of 800 changes neither.
        EXPECT_EQ(t.bestSplits[0], std::min(600, c.secondLap / 3)) << c.what;
        EXPECT_EQ(LapTimer::GetBestSplit(0).time, c.raceBestAfter) << c.what;
    }
}

TEST_F(LapTimerTest, TheLineIsTheLastSplitAndLightsTheHighlights) {
    Bike* b = AddBike(0);
    Step(0);
    RideLap(b, 1, 0, 1800);
    const LapTimer& t = *b->lapTimer;
    EXPECT_EQ(t.lastSplit, 2);
    EXPECT_EQ(t.lastSplitTime, 1800);
    // The highlights hold end frames, staggered by 5 from the crossing at 1800: the line's own
    // goes out first, at 1805, and the first split's last.
    EXPECT_EQ(t.splitHighlights[0], 1815);
    EXPECT_EQ(t.splitHighlights[1], 1810);
    EXPECT_EQ(t.splitHighlights[2], 1805);
    EXPECT_EQ(LapTimer::GetBestSplit(2).time, 1800);
    EXPECT_EQ(LapTimer::GetBestSplit(2).bike, 0);
    // Two bits for each split before the line, the second shifted up by 2. The line's own verdict
    // is not packed.
    EXPECT_EQ(t.packedVerdicts, u32(LapTimer::kRaceBest | LapTimer::kRaceBest << 2));
}

TEST_F(LapTimerTest, AGhostOffersTheRaceNoBestSplit) {
    AddBike(0, kEntrantGhost);
    // The offer names bike 0, which is the ghost, so it is refused although no time stands yet; -1
    // means none.
    LapTimer::UpdateBestSplit(1, {0, 100});
    EXPECT_EQ(LapTimer::GetBestSplit(1).time, -1);
}

TEST_F(LapTimerTest, SectionsAreTimedAndAHumansCleanTimeGoesToTheTrack) {
    Bike* human = AddBike(0, kEntrantLocalPlayer);
    Bike* computer = AddBike(1);
    Step(0);
    // Each rides its lap alone: 10 sections of 180 frames, the first from
    // 5 points past the line.
    RideLap(human, 1, 0, 1800);
    RideLap(computer, 1, 1800, 3600);
    const LapTimer& t = *human->lapTimer;
    // Sections begin 5 points past the line, so a bike just on the line is still in the last
    // section of the lap it has finished.
    EXPECT_EQ(t.section, 9) << "the last section, counted over the laps";
    for (i32 k = 0; k < 9; ++k) {
        EXPECT_NEAR(t.sectionBests[k], 180, 1) << k;
        EXPECT_EQ(sections_[size_t(k)].bestOwner, 0u) << k;
        EXPECT_NEAR(i32(sections_[size_t(k)].bestValue), 180, 1) << k;
    }
    EXPECT_EQ(t.sectionBests[9], -1) << "the line's section is still being ridden";
    EXPECT_NEAR(computer->lapTimer->sectionBests[3], 180, 1) << "a computer rider times its sections";

    // A second lap, faster; a third faster still, with a wheel off the road
    // in section 3: the track keeps that section's earlier best.
    RideLap(human, 2, 3600, 3600 + 1000);
    // The number runs on over the laps: 10 sections from the first lap plus index 9 in the second.
    // At 1000 frames a lap each section takes 100.
    EXPECT_EQ(t.section, 19);
    EXPECT_NEAR(i32(sections_[3].bestValue), 100, 1);
    // The third lap is stepped by hand because the wheel must leave the road in one section only.
    // At 800 frames a lap a section takes 80.
    for (i32 f = 4601; f <= 5400; ++f) {
        const i64 along = i64(f - 4600) * 65536 / 800;
        // This stretch lies inside section 3, and covers frames 4887 to 4954. The mark must not
        // reach into sections 2 or 4, or their times would be lost to the track as well.
        if (along >= 23500 && along < 29000) human->leftTrack = 1;
        // On the last frame along is exactly 65536, so the bike goes to lap 4 and the mask brings
        // its position back to 0.
        Place(human, along >= 65536 ? 4 : 3, u32(along & 0xFFFF));
        Step(f);
    }
    EXPECT_EQ(t.section, 29);
    EXPECT_NEAR(i32(sections_[2].bestValue), 80, 1);
    EXPECT_NEAR(i32(sections_[3].bestValue), 100, 1) << "a section left off the road keeps no best";
    EXPECT_NEAR(t.sectionBests[3], 80, 1) << "the bike's own table keeps it";
}

TEST_F(LapTimerTest, ALeftTrackFlagMovesToItsPreviousSectionCopyAtANewSection) {
    Bike* b = AddBike(0, kEntrantLocalPlayer);
    Place(b, 1, 20000);  // section 2 (points 25..34 hold 30)
    Step(0);
    b->leftTrack = 1;
    Step(1);
    EXPECT_EQ(b->leftTrack, 1) << "the same section";
    // Entering a new section moves the flag to leftTrackPrevious, so the section just ended can
    // still be judged by it while the new one starts clean.
    Place(b, 1, 26000);  // section 3
    Step(2);
    EXPECT_EQ(b->leftTrack, 0);
    EXPECT_EQ(b->leftTrackPrevious, 1);
}

// A track of 25 sections: the timer keeps the bests of the first 21 and
// times the rest, writing nothing past its table.
TEST_F(LapTimerTest, SectionsPastTwentyAreTimedButKeepNoBest) {
    // Set before the bike is added, because its timer takes endFrame from it then: 100 becomes
    // 6000 frames, 60 to one.
    GameSettings::timeLimit.Set(100);
    SetSections(25);
    Bike* b = AddBike(0, kEntrantLocalPlayer);
    ASSERT_EQ(b->lapTimer->endFrame, 6000);
    Step(0);
    RideLap(b, 1, 0, 2500);
    // The second lap ends the first lap's last section and rides each section past the table
    // again, at the same 100 frames each.
    RideLap(b, 2, 2500, 5000);
    const LapTimer& t = *b->lapTimer;
    EXPECT_EQ(t.section, 49);
    for (i32 k = 0; k < LapTimer::kSectionBests; ++k) EXPECT_NEAR(t.sectionBests[k], 100, 1) << k;
    EXPECT_NEAR(t.lastSectionTime, 100, 1);
    // These fields would show a write past the end of the section table: endFrame as asserted
    // before the ride, the clock still running, and a plain verdict because lap 2 keeps lap 1's
    // pace.
    EXPECT_EQ(t.endFrame, 6000);
    EXPECT_EQ(t.timingActive, 1);
    EXPECT_EQ(t.splitVerdicts[0], u32(LapTimer::kPlain));
    EXPECT_NEAR(i32(sections_[23].bestValue), 100, 1) << "the track keeps every section's best";
}

TEST_F(LapTimerTest, AFullResetTakesTheReferenceBest) {
    // A computer rider in qualifying: its season time on this circuit.
    PlayerProfile& profile = PlayerProfiles::Get(0);
    // The profile and the active list are shared state, so their values are kept here and put back
    // at the end of the test.
    const i32 savedCount = PlayerProfiles::activeCount, savedActive = PlayerProfiles::active[0];
    const i32 savedSeason = profile.record.currentSeason;
    PlayerProfiles::activeCount = 1;
    PlayerProfiles::active[0] = 0;
    profile.record.currentSeason = 2;
    GameSettings::track.Set(4);
    GameSettings::mode.Set(GameSettings::kModeGpQualify);
    Bike* b = AddBike(3);
    // A reference into the profile's season, under the track chosen above, so that writing to
    // entry changes what the next Reset finds.
    StandingsEntry& entry = profile.record.seasons[2].results[4][7];
    // The entry must name this bike's own roster rider to be taken as its time.
    entry = {BikeEntrant::RosterRider(b), StandingsEntry::kRosterRider, 5000};
    LapTimer::Reset(b, true);
    EXPECT_EQ(b->lapTimer->bestLap, 5000);
    EXPECT_EQ(b->lapTimer->raceBestLap, 5000);
    Step(0);
    RideLap(b, 1, 0, 2000);
    EXPECT_EQ(b->lapTimer->bestLap, 5000) << "a computer rider's qualifying lap lowers nothing";
    EXPECT_EQ(b->lapTimer->lastLap, 2000);
    // With the entry blank again, a full reset finds no time and has to drop the 5000 it took
    // before.
    entry = StandingsEntry();
    LapTimer::Reset(b, true);
    EXPECT_EQ(b->lapTimer->bestLap, -1) << "no season time";

    // A local player in a time trial: the player's best-lap setting, which
    // follows the timer's best lap every step.
    GameSettings::mode.Set(GameSettings::kModeTimeTrial);
    ClearBikes();
    Bike* p = AddBike(0, kEntrantLocalPlayer);
    const i32 player = BikeEntrant::LocalPlayer(p);
    ASSERT_GE(player, 0);
    PlayerSettings::For(player).bestLap.Set(2400);
    LapTimer::Reset(p, true);
    EXPECT_EQ(p->lapTimer->bestLap, 2400);
    Step(0);
    // 2500 is slower than the 2400 taken from the setting and changes nothing. The next lap, 4700
    // - 2500 = 2200, lowers both the timer's best and the setting.
    RideLap(p, 1, 0, 2500);
    EXPECT_EQ(p->lapTimer->bestLap, 2400);
    RideLap(p, 2, 2500, 4700);
    EXPECT_EQ(p->lapTimer->bestLap, 2200);
    EXPECT_EQ(PlayerSettings::For(player).bestLap.Get(), 2200);

    // Qualifying scoring takes no reference in a time trial.
    GameSettings::scoringMode.Set(GameSettings::kScoreQualify);
    // The player's setting holds 2200 by now, so the -1 comes from the scoring mode and not from a
    // missing time.
    LapTimer::Reset(p, true);
    EXPECT_EQ(p->lapTimer->bestLap, -1);

    profile.record.currentSeason = savedSeason;
    PlayerProfiles::activeCount = savedCount;
    PlayerProfiles::active[0] = savedActive;
}

}  // namespace lap_timer_test
