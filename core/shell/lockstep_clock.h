// The lockstep clock (VELKOR_LOCKSTEP=N): instead of waiting for the time of
// the next step, every tick of the main loop runs exactly N steps (1..6)
// and then draws one frame. The clocks the game reads (the step timer,
// PerfTimer, and its millisecond clock, which the typed-character queue and
// the timed screens read) run on a virtual counter that moves on 1/60 s
// with each pass of the step loop, so a run plays the same however fast
// the machine draws. The music stream's rounds follow the steps as well.
#pragma once

#include "core/types.h"

namespace LockstepClock {

constexpr i32 kMaxStepsPerTick = 6;

// The switch's value: 0 (off) for none, an empty text or "0"; 1..6; -1 for
// anything else.
i32 Parse(const char* text);

// Installs the virtual counter as the step timer's clock, at 0, with n steps
// a tick (1..6); 0 puts the real clock back.
void Install(i32 stepsPerTick);
// 0 while off.
i32 StepsPerTick();
bool On();

// Moves the virtual counter to the time of a pass of the step loop: pass x
// 1/60 s after the counter's start. Nothing while off.
void SetPass(i64 pass);

}  // namespace LockstepClock
