// The current challenge, as force feedback and the race read it. The race's
// entry points (load, restart, tick, draw) are stand-ins until challenges
// are built: no challenge is ever current.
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
// The current challenge's load, restart, per-step update and draw.
void Load();
void Restart();
void Tick();
void Draw();
}  // namespace Challenges
