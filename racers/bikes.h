// The race's bike list as other subsystems see it.
#pragma once

#include "core/types.h"

namespace Bikes {
// The hidden bobbing mode: set when a race's bikes are created with its code
// word as a livery text; cleared by every game-mode switch.
extern u8 bobbingMode;
}  // namespace Bikes
