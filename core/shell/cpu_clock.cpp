#include "core/shell/cpu_clock.h"

#include <atomic>
#include <cstdlib>

#include "platform/system_info.h"
#include "platform/thread.h"
#include "platform/time.h"

namespace Log {

namespace {

// Written by the measuring thread, read after it is joined.
std::atomic<f32> g_cpuMhz{0.0f};

// The measurement was designed around a counter of 3,579,545 ticks a second:
// it lets 50 ticks pass after a fresh sample and measures over 10,000 ticks.
// Our counter counts nanoseconds, so the same waits are given as durations:
// 10,000 ticks of a nanosecond counter would be a mere 10 microseconds, too
// short a span for the figure to mean anything.
constexpr i64 kDesignedCounterHz = 3579545;
constexpr i64 kSettleNs = 50LL * 1000000000LL / kDesignedCounterHz;       // about 14 us
constexpr i64 kSpanNs = 10000LL * 1000000000LL / kDesignedCounterHz;      // about 2.8 ms

i64 WaitTicks(i64 since, i64 ticks) {
    i64 now = Plat::PerfCounter();
    while (now - since < ticks) now = Plat::PerfCounter();
    return now;
}

Plat::Thread& CpuMeasurementThread() {
    static Plat::Thread thread;
    return thread;
}

f32 MeasureCpuMhzNow() {
    const i64 frequency = Plat::PerfFrequency();
    u64 probe = 0;
    if (frequency <= 0 || !Plat::ReadCycleCounter(&probe)) return 0;

    const bool raised = Plat::RaisePriority();
    i64 results[20] = {};
    int rounds = 0;
    i64 sum = 0;
    for (;;) {
        const i64 settled = WaitTicks(Plat::PerfCounter(), kSettleNs);
        u64 c0 = 0, c1 = 0;
        Plat::ReadCycleCounter(&c0);
        const i64 end = WaitTicks(settled, kSpanNs);
        Plat::ReadCycleCounter(&c1);
        const i64 microseconds = (end - settled) * 1000000 / frequency;
        const i64 cycles = i64(c1 - c0);
        results[rounds] = microseconds > 0 ? (cycles + microseconds / 2) / microseconds : 0;
        ++rounds;
        if (rounds >= 3) {
            const i64 a = results[rounds - 3], b = results[rounds - 2], c = results[rounds - 1];
            sum = a + b + c;
            if (std::llabs(3 * a - sum) < 4 && std::llabs(3 * b - sum) < 4 && std::llabs(3 * c - sum) < 4) break;
        }
        if (rounds >= 20) break;
    }
    if (sum % 3 == 2) ++sum;
    if (raised) Plat::RestorePriority();
    return f32(sum) * 0.33333334f;
}

void MeasureCpuMhzOnThread(void*) { g_cpuMhz = MeasureCpuMhzNow(); }

}  // namespace

void StartCpuMeasurement() {
    if (g_cpuMhz > 0 || CpuMeasurementThread().Running()) return;
    // Without a thread the report measures when it needs the figure.
    CpuMeasurementThread().Start(MeasureCpuMhzOnThread, nullptr, 64 * 1024);
}

f32 MeasureCpuMhz() {
    CpuMeasurementThread().Join();
    if (g_cpuMhz <= 0) g_cpuMhz = MeasureCpuMhzNow();
    return g_cpuMhz;
}

}  // namespace Log
