/*
 * Reads time through g_clock, a replaceable table of functions. Init caches its frequency and the
 * start count, which the elapsed-time methods use. SetClock therefore reruns Init on g_perfTimer,
 * since old values would not fit the new counter.
 */
#include "core/shell/perf_timer.h"

#include "platform/time.h"

namespace {

i64 RealCounter() { return Plat::PerfCounter(); }
i64 RealFrequency() { return Plat::PerfFrequency(); }
void RealSleep(i64 counts) { Plat::SleepNanoseconds(counts * 1000000000 / Plat::PerfFrequency()); }

const PerfClock kRealClock = {RealCounter, RealFrequency, RealSleep};
// Constant-initialised, so it is set before g_perfTimer's constructor calls Init.
const PerfClock* g_clock = &kRealClock;

}  // namespace

PerfTimer g_perfTimer;

PerfTimer::PerfTimer() {
    rate = 60;
    Init();
}

void PerfTimer::Init() {
    frequency = g_clock->frequency();
    ticksPerFrame = f32(frequency) / f32(rate);
    secondsPerTick = 1.0f / f32(frequency);
    Sample();
    startCount = lastCount;
}

void PerfTimer::Sample() { lastCount = g_clock->counter(); }

i64 PerfTimer::Now() {
    Sample();
    return lastCount;
}

// Seconds are computed in double: a nanosecond counter overflows the
// precision of a float product within minutes.
f64 PerfTimer::NowSeconds() {
    Sample();
    return f64(lastCount) / f64(frequency);
}

i64 PerfTimer::TicksSinceStart() {
    Sample();
    return lastCount - startCount;
}

f64 PerfTimer::SecondsSinceStart() {
    Sample();
    return f64(lastCount - startCount) / f64(frequency);
}

u32 PerfTimer::Milliseconds() {
    // At 60,000,000 counts a second this is 60,000, so 1,000,000 counts read as 16 ms; below 1,000
    // it is 0, hence the divisor of 1.
    const i64 perMs = g_clock->frequency() / 1000;
    return u32(g_clock->counter() / (perMs > 0 ? perMs : 1));
}

void PerfTimer::Sleep(i64 counts) const {
    if (counts > 0) g_clock->sleep(counts);
}

void PerfTimer::SetClock(const PerfClock* clock) {
    g_clock = clock ? clock : &kRealClock;
    g_perfTimer.Init();
}
