// The on-bike cameras' presets (kinds 11 to 16), fourteen numbers each:
// offset (side, up, forward), the fixed view's pitch and heading, field of
// view, the shifts with the lateral track position, lean, the blend of the
// bike's and the track's heading, the three smoothings and the blend toward
// looking at the bike. They are the variables "bike/cameras/tweakWheel1/"
// to "bike/cameras/tweakWheel6/"; each bike takes its own copy when it is
// made (Bike::CopyCameraPresets), so a change of a variable reaches only
// the bikes made after it.
#pragma once

#include "core/types.h"

struct OnBikePreset {
    static constexpr i32 kFields = 14;
    static constexpr i32 kPresets = 6;
    enum Field : i32 {
        kX = 0, kY, kZ, kXRot, kYRot, kFov, kTrackPosXScale, kTrackPosYScale, kLeanAmount, kUseBikeCoords,
        kCoordSmoothing, kCrossSmoothing, kPosSmoothing, kLookAtBike
    };
    f32 v[kFields] = {};
    // Preset which (0..5) as its variables hold it now; another which
    // gives the first.
    static OnBikePreset FromVariables(i32 which);
};
