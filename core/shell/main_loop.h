// The main loop: window messages and the performance counter turned into a
// fixed-step simulation of 1/60 s steps, one frame drawn after each batch.
//
// One tick, in order:
//   1. the step counter is stirred into the global random state;
//   2. wait for the next step time (sleep until ~1 ms before it, then spin),
//      or in lockstep none: the batch is the lockstep's steps;
//   3. per step: the lockstep clock and the script's lines
//      (core/shell/scripted_play.h), pads, the mode's update (or the
//      paused-camera update), sound, the focus countdown, the music-beat
//      effect; a grab of the script ends the batch;
//   4. one frame is rendered after the batch (Render::RenderFrame).
#pragma once

#include "core/types.h"

namespace MainLoop {

using ModeFn = void (*)();

// The current mode's update and render functions (or the mode switch's
// transition step and loading draw); null before the first mode.
extern ModeFn update;
extern ModeFn render;
// `render` as it was at the last step: the frame draws only while the two are
// equal, so a new render function is first used after its mode's first step.
extern ModeFn frameRender;
// +1 each time the update function runs; a clock for many modules.
extern i32 stepCount;
// Counter ticks since the timer's start at which the next step is due.
extern i64 nextStepTime;

// The developer's run controls (see core/shell/run_vars.cpp).
bool RunGo();
f32 RunSpeed();
i32 RunStep();
void SetRunStep(i32 v);
i32 RunGrab();
void SetRunGrab(i32 v);

void ResetStepTime();
void Tick();

// Runs window messages and ticks until WM_QUIT; returns the quit code.
int MessageLoop();

// Steps run by ticks since start (every step, paused or not); used by the
// VELKOR_EXIT_AFTER_STEPS test hook.
i64 StepsRun();
// Re-reads VELKOR_EXIT_AFTER_STEPS (tests) and zeroes the steps run.
void ResetStepsRun();

}  // namespace MainLoop
