/*
 * Turns the track's fog settings and a view's zoom, glare and flash into fog distances and a
 * colour. FromTrack gathers the inputs, and Compute works from those alone, so it gives the same
 * result for the same inputs.
 */
#include "race/cameras/camera_fog.h"

#include <algorithm>

#include "core/tweak/owned_tweak.h"
#include "track/track_environment.h"

namespace CameraFog {

Result Compute(const Inputs& in) {
    Result out;
    // Zoom 1 or less gives a factor of 1 and zoom 2 gives 1.1, so a wide view keeps the circuit's
    // own range.
    const f32 zf = std::max(in.zoom, 1.0f) * 0.1f + 0.9f;
    const f32 s = in.start < 0.0f ? in.start * zf : in.start;
    out.start = (in.farClip - in.nearZ) * s + in.nearZ - in.farClip * in.glare * 0.666f;
    out.end = (in.farClip - in.nearZ) * zf * in.end + in.nearZ;
    const i32 flash = std::clamp(in.flash, 0, 255);
    // A full flash of 255 gives 254, then 190, so black fog turns grey at 190, not white.
    const i32 k = (flash * flash / 256) * 3 / 4;
    for (i32 c = 0; c < 3; ++c) {
        const i32 lit = (255 - k) * std::clamp(in.fog[c], 0, 255) / 255 + k;
        // Full glare drops the fog's own colour and leaves two thirds of the sky's.
        const f32 tinted = f32(lit) * (1.0f - in.glare) + f32(std::clamp(in.sky[c], 0, 255)) * in.glare * 0.666f;
        out.colour[c] = u8(std::clamp(tinted, 0.0f, 255.0f));
    }
    return out;
}

Inputs FromTrack(f32 nearZ, f32 zoom, f32 glare) {
    static OwnedTweak fogStart("track/fog/start"), fogEnd("track/fog/end");
    static OwnedTweak fogR("track/fog/r"), fogG("track/fog/g"), fogB("track/fog/b");
    Inputs in;
    in.nearZ = nearZ;
    in.farClip = TrackEnvironment::farClip.Get();
    in.zoom = zoom;
    in.glare = glare;
    in.start = fogStart.Float(0.0f);
    in.end = fogEnd.Float(1.0f);
    in.fog[0] = fogR.Int(0);
    in.fog[1] = fogG.Int(0);
    in.fog[2] = fogB.Int(0);
    in.sky[0] = TrackEnvironment::skyR.Get();
    in.sky[1] = TrackEnvironment::skyG.Get();
    in.sky[2] = TrackEnvironment::skyB.Get();
    // The lightning flash is the view's own (near its camera's target):
    // the camera adds it.
    in.flash = 0;
    return in;
}

}  // namespace CameraFog
