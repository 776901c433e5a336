#include "race/lap_timer.h"

#include <new>

#include "race/race_clock.h"
#include "racers/bike.h"
#include "track/spline.h"
#include "track/track.h"
#include "track/track_sections.h"

LapTimer* LapTimer::Create(Bike* bike) {
    bike->lapTimer = new (std::nothrow) LapTimer();
    if (bike->lapTimer) Reset(bike, true);
    return bike->lapTimer;
}

void LapTimer::Reset(Bike* bike, bool full) {
    LapTimer* t = bike->lapTimer;
    if (!t) return;
    t->lapStart = full ? 0 : RaceClock::frame;
    t->spoiled = 0;
    t->section = -1;
    if (full) {
        t->lastLap = t->bestLap = -1;
        t->lapsDone = t->validLaps = 0;
    }
}

void LapTimer::Update(Bike* bike) {
    LapTimer* t = bike->lapTimer;
    if (!t) return;
    const Track* track = Track::current;
    if (track && track->sections && bike->splinePos.segment >= 0 && Spline::count > 0) {
        const i32 section =
            TrackSections::Find(*track->sections, u32(bike->splinePos.segment), u32(Spline::count));
        if (section != t->section) {
            bike->leftTrackPrevious = bike->leftTrack;
            bike->leftTrack = 0;
            t->section = section;
        }
    }
    if (bike->lapInvalid) t->spoiled = 1;
    if (!bike->crossed) return;
    // The line before the race starts (a rolling or pit-lane start) times
    // nothing.
    if (RaceClock::frame > 0 && bike->splinePos.highestLap > 1) {
        t->lastLap = RaceClock::frame - t->lapStart;
        ++t->lapsDone;
        if (!t->spoiled) {
            ++t->validLaps;
            if (t->bestLap < 0 || t->lastLap < t->bestLap) t->bestLap = t->lastLap;
        }
    }
    t->lapStart = RaceClock::frame;
    t->spoiled = bike->lapInvalid;
}
