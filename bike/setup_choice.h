// The entrant's set-up choices (tyres, suspension, wheelbase, gearing) are
// values from -1 to 1; each set-up parameter lies between a low, a middle
// and a high value by that choice.
#pragma once

#include "core/types.h"

namespace SetupChoice {

// s below 0: middle + s (middle - low); otherwise middle + s (high - middle).
// So -1 gives low, 0 middle and 1 high.
inline f32 Interpolate(f32 s, f32 low, f32 middle, f32 high) {
    return s < 0.0f ? middle + s * (middle - low) : middle + s * (high - middle);
}

}  // namespace SetupChoice
