// The current challenge, as force feedback reads it.
#pragma once

#include "core/types.h"

struct Challenge {
    // 0x10 failed (0x11 failed, 0x21 succeeded; bit 0 finished).
    u32 flags = 0;
    static constexpr u32 kFailed = 0x10;
};

namespace Challenges {
// Null when no challenge runs.
extern Challenge* current;
}  // namespace Challenges
