/*
 * Feeds PerfTimer a simulated nanosecond count from one shared variable, which every new FakeClock
 * resets, so two must not be alive at once.
 */
#include "tests/support/fake_clock.h"

namespace TestSupport {

namespace {
i64 g_now = 1000000000;
i64 Counter() { return g_now += 1000; }
i64 Frequency() { return 1000000000; }
void Sleep(i64 counts) { g_now += counts; }
const PerfClock kClock = {Counter, Frequency, Sleep};
}  // namespace

FakeClock::FakeClock() {
    g_now = 1000000000;
    PerfTimer::SetClock(&kClock);
}

FakeClock::~FakeClock() { PerfTimer::SetClock(nullptr); }

i64& FakeClock::Now() { return g_now; }

}  // namespace TestSupport
