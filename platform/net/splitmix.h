// The small random stream the simulated networks draw their losses, repeats
// and delays from: splitmix64, fast and the same on every machine.
#pragma once

#include "platform/types.h"

namespace Plat {

struct SplitMix {
    u64 state;
    u64 Next() {
        u64 z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // In [0, 1).
    f64 Unit() { return f64(Next() >> 11) * (1.0 / 9007199254740992.0); }
    // In [low, high]; low when the range is empty.
    int Between(int low, int high) { return high <= low ? low : low + int(Next() % u64(high - low + 1)); }
};

}  // namespace Plat
