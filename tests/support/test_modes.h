// Small game modes for tests and the headless switch demo: an idle mode, a
// mode whose init takes a chosen time, and a mode that switches to another
// after a number of steps.
#pragma once

#include "game/mode_switch.h"

namespace TestModes {

struct Counters {
    int inits = 0;
    int updates = 0;
    int renders = 0;
};

// The idle mode: counts its calls.
extern Counters idle;
GameMode Idle();

// The slow mode: its init runs for initMilliseconds of clock time, calling
// the loader progress hook every millisecond.
extern Counters slow;
extern u32 initMilliseconds;
GameMode Slow();

// The hopping mode: after hopAfterSteps updates it enters hopTarget.
extern Counters hopping;
extern int hopAfterSteps;
extern GameMode hopTarget;
GameMode Hopping();

void ResetCounters();

}  // namespace TestModes
