// A listener: the ear through which one bike's positional sounds are heard.
// Each of the five owns 16 voices; the mixer plays all of them with the
// listener's two channel gains, which Update3D works out from where the
// source is relative to the listener.
#pragma once

#include "core/maths/vec3.h"
#include "core/types.h"
#include "sound/shared_field.h"

struct Listener {
    // Every float but the doppler factor (1) and the channel gains (0)
    // starts at -42, so that the first setting always counts as a change.
    Listener() = default;

    // Requested volume v; effective = effects volume x v / 10 x effects
    // level x effects fade x "sound/sfx_vol_fade". Both kept only when the
    // effective volume moves by more than 1e-5.
    void SetVolume(f32 v);
    void SetParamA(f32 x);
    void SetParamB(f32 x);
    // The doppler factor of a source: 1 - (direction . velocity) x
    // "sound/doppler", limited to 0.5..2.
    void UpdateDoppler();
    // The source's position and velocity relative to the listener (world
    // units): stores them, updates the doppler factor and the channel gains:
    // beyond "sound/3d/min_dist" the volume falls as 1 / sqrt(d - min + 1),
    // and the direction's first component pans it.
    void Update3D(const Vec3& sourcePosition, const Vec3& sourceVelocity);
    // Stops (and gives back) the listener's 16 voices; volume and both
    // parameters to 0.
    void StopAll();

    u32 index = 0;
    f32 requestedVolume = -42.0f;
    f32 effectiveVolume = -42.0f;
    f32 paramA = -42.0f;
    f32 paramB = -42.0f;
    Vec3 position{-42.0f, -42.0f, -42.0f};
    Vec3 velocity{-42.0f, -42.0f, -42.0f};
    f32 doppler = 1.0f;
    Shared<f32> firstGain{0.0f};
    Shared<f32> secondGain{0.0f};
};
