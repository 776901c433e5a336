// The on-bike cameras' preset: offset (side, up, forward), the fixed
// view's pitch and heading, field of view, the shifts with the lateral
// track position, lean, the blend of the bike's and the track's heading,
// the three smoothings and the blend toward looking at the bike.
#pragma once

#include "core/types.h"

struct OnBikePreset {
    static constexpr i32 kFields = 14;
    f32 v[kFields] = {};
    // Preset which (0..5) as "bike/cameras/tweakWheel<which + 1>/" holds it.
    static OnBikePreset FromVariables(i32 which);
};
