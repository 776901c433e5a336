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

#include "core/shell/main_loop.h"
#include "core/types.h"

namespace MainLoop {

void ResetStepTime();
void Tick();
// One step of the tick without its wait: the script's lines, pads, the
// mode's update (or the paused cameras), sound, the focus countdown, the
// music beat. True when "run/grab" or the script asks for this step's
// frame. Tick runs it; a program that runs the game unpaced (the race
// program) calls it directly.
bool StepOnce();
// Dispatches the window messages waiting, without blocking; false once the
// quit message came.
bool DispatchPending();

// Runs window messages and ticks until WM_QUIT; returns the quit code.
int MessageLoop();

// Steps run by ticks since start (every step, paused or not); used by the
// VELKOR_EXIT_AFTER_STEPS test hook.
i64 StepsRun();
// Re-reads VELKOR_EXIT_AFTER_STEPS (tests) and zeroes the steps run.
void ResetStepsRun();

}  // namespace MainLoop
