// The run controls with which a developer pauses, slows, single-steps and
// grabs frames.
#include <algorithm>

#include "core/main_loop.h"

namespace {
bool g_runGo = true;       // "run/go": off pauses the game
f32 g_runSpeed = 1.0f;     // "run/speed": 0.01 .. 10
i32 g_runStep = 0;         // "run/step": 0 .. 10000 steps still to run while paused
i32 g_runGrab = 0;         // "run/grab": 0 .. 1000 frames still to grab
}  // namespace

namespace MainLoop {

bool RunGo() { return g_runGo; }
f32 RunSpeed() { return std::clamp(g_runSpeed, 0.01f, 10.0f); }
i32 RunStep() { return g_runStep; }
void SetRunStep(i32 v) { g_runStep = std::clamp(v, 0, 10000); }
i32 RunGrab() { return g_runGrab; }
void SetRunGrab(i32 v) { g_runGrab = std::clamp(v, 0, 1000); }

}  // namespace MainLoop

namespace RunVarsForTests {
void Set(bool go, f32 speed, i32 step, i32 grab) {
    g_runGo = go;
    g_runSpeed = speed;
    g_runStep = step;
    g_runGrab = grab;
}
}  // namespace RunVarsForTests
