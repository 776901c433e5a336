// The main loop's state: the current mode's functions and the step counter,
// and the run controls with which a developer pauses, slows, single-steps
// and grabs frames. The console may change the controls at any moment; the
// loop reads them every step.
#include "core/shell/main_loop.h"
#include "core/tweak/tweak_kinds.h"

namespace {
TweakBool g_runGo("run/go", true);                        // off pauses the game
TweakFloat g_runSpeed("run/speed", 1.0f, 0.01f, 10.0f);  // game speed
TweakInt g_runStep("run/step", 0, 0, 10000);              // steps still to run while paused
TweakInt g_runGrab("run/grab", 0, 0, 1000);               // frames still to grab
TweakBool g_runBreak("run/break", false);                 // nothing in the loop reads it
// On, the race being run is left for where it goes at its end (scripted
// runs leave races this way); the shell switches it off again.
TweakBool g_runLeaveRace("run/leave_race", false);
}  // namespace

namespace MainLoop {

ModeFn update = nullptr;
ModeFn render = nullptr;
ModeFn frameRender = nullptr;
RequestModeFn requestMode = nullptr;
i32 stepCount = 0;
i64 nextStepTime = 0;

bool RunGo() { return g_runGo.Get(); }
f32 RunSpeed() { return g_runSpeed.Clamp(g_runSpeed.value); }
i32 RunStep() { return g_runStep.value; }
void SetRunStep(i32 v) { g_runStep.value = g_runStep.Clamp(v); }
i32 RunGrab() { return g_runGrab.value; }
void SetRunGrab(i32 v) { g_runGrab.value = g_runGrab.Clamp(v); }
bool TakeRunLeaveRace() {
    if (!g_runLeaveRace.Get()) return false;
    g_runLeaveRace.Set(false);
    return true;
}

}  // namespace MainLoop

namespace RunVarsForTests {
void Set(bool go, f32 speed, i32 step, i32 grab) {
    g_runGo.Set(go);
    g_runSpeed.Set(speed);
    g_runStep.Set(step);
    g_runGrab.Set(grab);
}
}  // namespace RunVarsForTests
