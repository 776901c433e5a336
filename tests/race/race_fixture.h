// A race without physics for the lap timer, the race order and the results:
// a lap of 100 spline points with the start line at position 0 and two
// split points (a third and two thirds round), a track of sections of ten
// points each, and bikes with entrants and lap timers in the race's table.
// A test moves each bike by hand (its lap and its place along the lap) and
// runs the steps the race runs: the lap timers, then the race order.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "race/state/entrant.h"
#include "race/state/lap_timer.h"
#include "race/state/race_clock.h"
#include "racers/bike.h"
#include "racers/bikes.h"
#include "racers/race_order.h"
#include "tests/support/tweak_values_guard.h"
#include "track/spline.h"
#include "track/track.h"
#include "track/track_sections.h"

namespace race_test {

class RaceFixture : public ::testing::Test {
protected:
    static constexpr i32 kPoints = 100;
    static constexpr u16 kSplit0 = 21845, kSplit1 = 43690;

    void SetUp() override {
        Spline::Clear();
        Spline::count = kPoints;
        Spline::startLinePosition = 0;
        Spline::splits[0] = kSplit0;
        Spline::splits[1] = kSplit1;
        Spline::splitCount = 2;
        SetSections(10);
        Track::current = &track_;
        Bikes::count = 0;
        for (Bike*& b : Bikes::table) b = nullptr;
        RaceOrder::count = 0;
        LapTimer::ResetBestSplits();
        RaceClock::frame = 0;
    }
    void TearDown() override {
        ClearBikes();
        Track::current = nullptr;
        Spline::Clear();
    }

    // No bikes, no order, no best splits: a new race.
    void ClearBikes() {
        for (i32 i = 0; i < Bikes::kMax; ++i) {
            if (Bikes::table[i]) delete Bikes::table[i]->lapTimer;
            Bikes::table[i] = nullptr;
            bikes_[i].reset();
        }
        Bikes::count = 0;
        RaceOrder::count = 0;
        LapTimer::ResetBestSplits();
    }

    // n sections of equal length round the lap; the last holds the line.
    void SetSections(i32 n) {
        sections_.assign(size_t(n), TrackSection());
        for (i32 i = 0; i < n; ++i) {
            // Shifted half a section on, so that the last one spans the
            // start line at point 0.
            sections_[size_t(i)].start = u32((i * kPoints / n + kPoints / (2 * n)) % kPoints);
            sections_[size_t(i)].end = u32(((i + 1) * kPoints / n + kPoints / (2 * n) - 1) % kPoints);
        }
        table_.count = n;
        table_.sections = sections_.data();
        track_.sections = &table_;
    }

    // A bike of the kind in slot index, on lap 1 behind the line, its timer
    // fully reset.
    Bike* AddBike(i32 index, i32 kind = kEntrantComputer) {
        entrants_[index] = Entrant();
        entrants_[index].kind = kind;
        auto& bike = bikes_[index];
        bike = std::make_unique<Bike>();
        bike->index = index;
        bike->entrant = &entrants_[index];
        bike->lapLimit = 3;
        // On the grid: behind the line, the first lap being ridden.
        bike->splinePos.highestLap = 1;
        Place(bike.get(), 0, 0xF000);
        Bikes::table[index] = bike.get();
        Bikes::count = std::max(Bikes::count, index + 1);
        EXPECT_NE(LapTimer::Create(bike.get()), nullptr);
        return bike.get();
    }

    // The bike's lap counter (forwards crossings of the line) and its place
    // along the lap (0..65535 from the line). A lap counter above any
    // before is a crossing that starts a new lap.
    static void Place(Bike* b, i32 lap, u32 along) {
        b->splinePos.lapCounter = i16(lap);
        b->splinePos.lapPosition = u16(along);
        b->splinePos.segment = i32(along * u32(kPoints) / 65536u);
        if (lap > b->splinePos.highestLap) {
            b->splinePos.highestLap = i16(lap);
            b->crossed = 1;
        }
        b->lapCounter = b->splinePos.highestLap;
    }

    // One race step at the frame: every bike's timer, then the order.
    static void Step(i32 frame) {
        RaceClock::frame = frame;
        for (i32 i = 0; i < Bikes::count; ++i) {
            if (Bikes::table[i]) LapTimer::Update(Bikes::table[i]);
        }
        RaceOrder::Sort();
        for (i32 i = 0; i < Bikes::count; ++i) {
            if (Bikes::table[i]) Bikes::table[i]->crossed = 0;
        }
    }

    // The bike stands on the line at frame `from` on lap `lap` and rides
    // evenly round, a lap in lapFrames (to - from unless given), up to
    // frame `to`, a step a frame; the others stay where they are.
    static void RideLap(Bike* b, i32 lap, i32 from, i32 to, i32 lapFrames = 0) {
        if (lapFrames <= 0) lapFrames = to - from;
        for (i32 f = from + 1; f <= to; ++f) {
            const i64 along = i64(f - from) * 65536 / i64(lapFrames);
            if (along >= 65536) {
                Place(b, lap + 1, 0);
            } else {
                Place(b, lap, u32(along));
            }
            Step(f);
        }
    }

    TestSupport::TweakValuesGuard guard_{"game/", "gamedata/"};
    Track track_;
    TrackSectionTable table_;
    std::vector<TrackSection> sections_;
    Entrant entrants_[Bikes::kMax];
    std::unique_ptr<Bike> bikes_[Bikes::kMax];
};

}  // namespace race_test
