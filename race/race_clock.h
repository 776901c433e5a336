// The race clock: race frames (negative before the start) and the start phase.
#pragma once

#include "core/types.h"

namespace RaceClock {
extern i32 frame;
// 1 (the demo lap) to 5.
extern i32 phase;
}  // namespace RaceClock
