// The main loop's state that every floor reads: the current mode's update
// and render functions, the step counter and the developer's run controls.
// The loop itself, which wires the subsystems' steps together, is the
// program shell's (game/main_loop.h).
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
// Asks for a switch to another game mode (the shell installs its mode
// switch here, so that the modes on the game's floor can enter each other);
// null until then.
using RequestModeFn = void (*)(ModeFn init, ModeFn update, ModeFn render);
extern RequestModeFn requestMode;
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
// Whether "run/leave_race" was switched on, switching it off.
bool TakeRunLeaveRace();

}  // namespace MainLoop
