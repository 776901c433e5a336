// The high-resolution step timer over the performance counter. The counter
// source can be replaced (tests drive the main loop with a fake clock).
#pragma once

#include "core/types.h"

struct PerfClock {
    i64 (*counter)();             // current count
    i64 (*frequency)();           // counts a second
    void (*sleep)(i64 counts);    // sleep about this many counts
};

class PerfTimer {
public:
    PerfTimer();
    void Init();
    void Sample();
    f32 TicksPerFrame() const { return ticksPerFrame; }
    i64 Now();
    f64 NowSeconds();
    i64 TicksSinceStart();
    f64 SecondsSinceStart();
    // Milliseconds of the same clock, wrapping at 2^32 (the system's
    // millisecond timer; tests drive both through one fake clock). The
    // game's timed waits read this one (the typed-character queue, timed
    // screens), so that on the lockstep clock they last their steps.
    static u32 Milliseconds();
    // Sleeps about this many counts of the clock.
    void Sleep(i64 counts) const;

    // Installs another counter source and re-initialises (null: the real one).
    static void SetClock(const PerfClock* clock);

    i64 frequency = 0;
    i32 rate = 60;
    f32 ticksPerFrame = 0;
    f32 secondsPerTick = 0;
    i64 startCount = 0;
    i64 lastCount = 0;
};

// The one step timer, constructed before the entry point runs.
extern PerfTimer g_perfTimer;
