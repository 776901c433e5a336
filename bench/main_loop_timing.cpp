// The fixed-step loop's timing over a real clock: steps run in a given time,
// the spread of the step interval, and the main thread's processor use,
// sleeping until just before each step next to spinning all the time.
//   bench_main_loop_timing [seconds]   (default 10)
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "game/main_loop.h"
#include "core/shell/perf_timer.h"
#include "platform/time.h"

namespace {

std::vector<long long> g_stamps;
void RecordStep() { g_stamps.push_back(Plat::PerfCounter()); }

i64 RealCounter() { return Plat::PerfCounter(); }
i64 RealFrequency() { return Plat::PerfFrequency(); }
void NoSleep(i64) {}
const PerfClock kSpinClock = {RealCounter, RealFrequency, NoSleep};

double ThreadCpuSeconds() {
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

void Run(const char* label, const PerfClock* clock, double seconds) {
    PerfTimer::SetClock(clock);
    g_stamps.clear();
    MainLoop::update = RecordStep;
    MainLoop::ResetStepTime();
    const double cpu0 = ThreadCpuSeconds();
    const long long t0 = Plat::PerfCounter();
    while (double(Plat::PerfCounter() - t0) * 1e-9 < seconds) MainLoop::Tick();
    const double wall = double(Plat::PerfCounter() - t0) * 1e-9;
    const double cpu = ThreadCpuSeconds() - cpu0;

    double mean = 0, var = 0;
    const size_t n = g_stamps.size() > 1 ? g_stamps.size() - 1 : 0;
    for (size_t i = 0; i < n; ++i) mean += double(g_stamps[i + 1] - g_stamps[i]);
    mean = n ? mean / double(n) : 0;
    for (size_t i = 0; i < n; ++i) {
        const double d = double(g_stamps[i + 1] - g_stamps[i]) - mean;
        var += d * d;
    }
    const double sd = n ? std::sqrt(var / double(n)) : 0;
    size_t late = 0;  // steps that ran more than 2 ms off their slot
    for (size_t i = 0; i < n; ++i) {
        if (std::fabs(double(g_stamps[i + 1] - g_stamps[i]) - mean) > 2e6) ++late;
    }
    std::printf("%-16s steps %zu in %.2f s (expected %.0f)  interval mean %.3f ms sd %.3f ms  off by 2+ ms %zu  main-thread cpu %.1f%%\n",
                label, g_stamps.size(), wall, wall * 60.0, mean * 1e-6, sd * 1e-6, late, 100.0 * cpu / wall);
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
    Run("sleep-then-spin", nullptr, seconds);
    Run("pure spin", &kSpinClock, seconds);
    return 0;
}
