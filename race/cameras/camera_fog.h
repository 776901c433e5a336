// The fog of a camera's view: the circuit's fog range stretched by the
// zoom, pulled in by headlight glare, and its colour whitened by a
// lightning flash and tinted towards the sky by glare.
#pragma once

#include "core/types.h"

namespace CameraFog {

struct Inputs {
    f32 nearZ = 0.1f;      // the view's near plane
    f32 farClip = 1000.0f;  // "track/clip/farclip"
    f32 zoom = 1.0f;
    f32 glare = 0.0f;       // 0..1
    f32 start = 0.0f;       // "track/fog/start", a share of the range (negative: before the near plane)
    f32 end = 1.0f;         // "track/fog/end"
    i32 fog[3] = {};        // "track/fog/r", "g", "b"
    i32 sky[3] = {};        // "track/sky/r", "g", "b"
    i32 flash = 0;          // the lightning flash, 0..255
};

struct Result {
    f32 start = 0.0f, end = 0.0f;
    u8 colour[3] = {};
};

Result Compute(const Inputs& in);

// The inputs of the circuit's variables for a view (near plane, zoom, glare),
// without a flash: the camera adds the lightning near its target.
Inputs FromTrack(f32 nearZ, f32 zoom, f32 glare);

}  // namespace CameraFog
