/*
 * Reads the monotonic and process CPU clocks as single 64-bit nanosecond counts, and divides the
 * first down for the millisecond clock.
 */
#include "platform/time.h"

#include <time.h>

namespace Plat {

std::int64_t PerfCounter() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

std::int64_t PerfFrequency() { return 1000000000; }

std::int64_t ProcessorTime() {
    timespec ts;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return std::int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

std::uint32_t Milliseconds() { return std::uint32_t(PerfCounter() / 1000000); }

void SleepNanoseconds(std::int64_t ns) {
    if (ns <= 0) return;
    timespec ts;
    ts.tv_sec = time_t(ns / 1000000000);
    ts.tv_nsec = long(ns % 1000000000);
    // An interrupted nanosleep writes the time left back into ts, so the next pass sleeps only the
    // remainder.
    while (nanosleep(&ts, &ts) != 0) {
    }
}

}  // namespace Plat
