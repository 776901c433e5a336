// The game's shared random state, into which every tick stirs the step
// counter, so random sequences depend on timing.
#pragma once

#include "core/types.h"

namespace RandomState {
void Stir(i64 value);
u64 Get();
void Set(u64 value);
}  // namespace RandomState
