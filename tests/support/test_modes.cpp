/*
 * Game modes made of plain functions that count their calls in shared globals, which a test reads
 * afterwards. The settings beside the counters steer the slow and hopping modes.
 */
#include "tests/support/test_modes.h"

#include "core/files/loader_progress.h"
#include "core/shell/perf_timer.h"

namespace TestModes {

Counters idle;
Counters slow;
Counters hopping;
u32 initMilliseconds = 0;
int hopAfterSteps = 0;
GameMode hopTarget = {nullptr, nullptr, nullptr};

namespace {
void IdleInit() { ++idle.inits; }
void IdleUpdate() { ++idle.updates; }
void IdleRender() { ++idle.renders; }

void SlowInit() {
    ++slow.inits;
    const u32 start = PerfTimer::Milliseconds();
    // Unsigned subtraction keeps the elapsed time right even when the u32 clock wraps.
    while (PerfTimer::Milliseconds() - start < initMilliseconds) {
        g_perfTimer.Sleep(g_perfTimer.frequency / 1000);
        Loader::Progress();
    }
}
void SlowUpdate() { ++slow.updates; }
void SlowRender() { ++slow.renders; }

void HoppingInit() { ++hopping.inits; }
void HoppingUpdate() {
    // Equality makes the switch fire on one step: with hopAfterSteps at 3, the third update enters
    // hopTarget.
    if (++hopping.updates == hopAfterSteps) MainLoop::EnterMode(hopTarget.init, hopTarget.update, hopTarget.render);
}
void HoppingRender() { ++hopping.renders; }
}  // namespace

GameMode Idle() { return {IdleInit, IdleUpdate, IdleRender}; }
GameMode Slow() { return {SlowInit, SlowUpdate, SlowRender}; }
GameMode Hopping() { return {HoppingInit, HoppingUpdate, HoppingRender}; }

// Only the counts go back to zero; initMilliseconds, hopAfterSteps and hopTarget keep their
// values.
void ResetCounters() {
    idle = slow = hopping = Counters();
}

}  // namespace TestModes
