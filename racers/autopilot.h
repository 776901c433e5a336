// The autopilot: a computer rider on every local player's pad. Installed as
// the pads' filler, it adds to a local player's pad what the computer rider
// of the player's bike would do, so that a race with local players runs
// without anybody at the controls through the whole pad pipeline.
#pragma once

#include "core/types.h"

struct PadState;

namespace Autopilot {

// The pads' filler: pad's player's bike's computer rider's controls, merged
// into state (nothing when no local player's bike rides on the pad).
void FillPad(i32 pad, PadState* state);

}  // namespace Autopilot
