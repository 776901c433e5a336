// A fake performance counter for driving the main loop in tests: nanoseconds
// that move on a little at every read (as a real counter does, so spins end)
// and by the time slept.
#pragma once

#include "core/shell/perf_timer.h"

namespace TestSupport {

class FakeClock {
public:
    static constexpr i64 kStep = 16666667;  // 1/60 s

    // Installs the fake counter; the destructor puts the real one back.
    FakeClock();
    ~FakeClock();
    static i64& Now();
    static void Advance(i64 ns) { Now() += ns; }
};

}  // namespace TestSupport
