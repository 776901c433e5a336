// Clocks and sleeping: the performance counter (nanoseconds of CLOCK_MONOTONIC)
// and a millisecond clock, in place of the system's counter and timer calls.
#pragma once

#include <cstdint>

namespace Plat {

// Counts of the performance counter since an arbitrary start.
std::int64_t PerfCounter();
// Counts a second of PerfCounter (1e9).
std::int64_t PerfFrequency();
// The processor time of every thread of the process, in counts of
// PerfCounter: the work done, whatever else shares the machine.
std::int64_t ProcessorTime();
// Milliseconds since an arbitrary start, wrapping at 2^32.
std::uint32_t Milliseconds();
// Sleeps the calling thread for at least the given nanoseconds.
void SleepNanoseconds(std::int64_t ns);

}  // namespace Plat
