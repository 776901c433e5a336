#include "core/shell/lockstep_clock.h"

#include "core/shell/perf_timer.h"

namespace LockstepClock {

namespace {

// 60,000,000 counts a second: a step is 1,000,000 counts and a millisecond
// 60,000, both whole, so every clock read from the counter moves by exactly
// 1/60 s a step (12 steps are 200 ms to the millisecond).
constexpr i64 kFrequency = 60000000;
constexpr i64 kCountsPerStep = kFrequency / 60;

i32 g_stepsPerTick = 0;
i64 g_counter = 0;

i64 Counter() { return g_counter; }
i64 Frequency() { return kFrequency; }
void Sleep(i64) {}
const PerfClock kVirtualClock = {Counter, Frequency, Sleep};

}  // namespace

i32 Parse(const char* text) {
    if (!text || !text[0]) return 0;
    if (text[1] == 0 && text[0] >= '0' && text[0] <= '0' + kMaxStepsPerTick) return text[0] - '0';
    return -1;
}

void Install(i32 stepsPerTick) {
    g_stepsPerTick = stepsPerTick >= 1 && stepsPerTick <= kMaxStepsPerTick ? stepsPerTick : 0;
    g_counter = 0;
    PerfTimer::SetClock(g_stepsPerTick ? &kVirtualClock : nullptr);
}

i32 StepsPerTick() { return g_stepsPerTick; }

bool On() { return g_stepsPerTick != 0; }

void SetPass(i64 pass) {
    if (g_stepsPerTick) g_counter = pass * kCountsPerStep;
}

}  // namespace LockstepClock
