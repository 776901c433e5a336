// Game modes and the mode switch. A mode is an (init, update, render) triple;
// entering one runs a loading transition over the following steps:
//   leaving:  11 steps of rising level (24 a step, capped at 255) while the
//             loading screen fades in;
//   loading:  one step pops the old mode's sub-heap and pushes a fresh one,
//             saves changed profiles and runs the new init, while the progress
//             hook keeps drawing and pumping the network;
//   entering: 11 steps of falling level; on the last the new pair is
//             installed, and the new update first runs on the step after.
#pragma once

#include "game/main_loop.h"
#include "core/types.h"

struct GameMode {
    MainLoop::ModeFn init;
    MainLoop::ModeFn update;
    MainLoop::ModeFn render;
};

namespace ModeSwitch {

// The mode being entered.
extern MainLoop::ModeFn init;
extern MainLoop::ModeFn update;
extern MainLoop::ModeFn render;
// 1 from EnterMode until the loading screen was drawn at level 255.
extern u8 leaving;
// 1 from EnterMode until the new init has returned.
extern u8 loading;
// The transition level, 0..255.
extern i32 level;
// Milliseconds at EnterMode.
extern u32 startTime;
extern void (*savedProgressHook)();
// The last 1/60-second slot in which the progress hook drew a frame.
extern u32 lastProgressFrame;

// What a switch does, for tests and traces.
enum class Event { Enter, Leaving, PopPush, Init, Entering, Installed };
using TraceFn = void (*)(Event event, i32 level);
extern TraceFn trace;

}  // namespace ModeSwitch

namespace MainLoop {
// Starts a switch and returns at once; a call during a switch restarts it
// with the new triple.
void EnterMode(ModeFn init, ModeFn update, ModeFn render);
// The update function while a switch runs.
void TransitionStep();
// The progress hook while an init runs.
void LoadingProgress();
// The render function while a switch runs.
void DrawLoading();
}  // namespace MainLoop
