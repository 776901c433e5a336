/*
 * Turns a source's place and motion relative to the listener into two channel gains and a doppler
 * factor. Update3D reads the effectiveVolume that SetVolume left, so a new volume reaches the
 * gains only at the next Update3D. The mix reads the gains through Shared fields.
 */
#include "sound/listener.h"

#include <cmath>

#include "core/tweak/tweak_kinds.h"
#include "sound/sound.h"
#include "sound/sound_state.h"
#include "sound/voice.h"

namespace {

f32 Clamp01(f32 v) { return v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v; }

// position / |position|, or zero when the source is (nearly) at the listener.
Vec3 DirectionOf(const Vec3& position, f32 distance) {
    if (distance < 1e-5f) return Vec3();
    return Vec3(position.x / distance, position.y / distance, position.z / distance);
}

}  // namespace

void Listener::SetVolume(f32 v) {
    const f32 effective = Sound::EffectsVolume() * v * 0.1f * Sound::effectsLevel * Sound::effectsFade *
                          Sound::sfxVolFade.value;
    // The comparison is with the last value kept, so a slow drift adds up until it counts.
    if (std::fabs(effective - effectiveVolume) > 1e-5f) {
        requestedVolume = v;
        effectiveVolume = effective;
    }
}

void Listener::SetParamA(f32 x) {
    if (std::fabs(x - paramA) > 1e-5f) paramA = x;
}

void Listener::SetParamB(f32 x) {
    if (std::fabs(x - paramB) > 1e-5f) paramB = x;
}

void Listener::UpdateDoppler() {
    const Vec3 direction = DirectionOf(position, Vec3::Length(position));
    f32 factor = 1.0f - Vec3::Dot(direction, velocity) * Sound::dopplerScale.value;
    // A receding source has a positive dot product: 0.3 after scaling gives 0.7, a lower factor.
    factor = factor < 0.5f ? 0.5f : factor > 2.0f ? 2.0f : factor;
    doppler = factor;
}

void Listener::Update3D(const Vec3& sourcePosition, const Vec3& sourceVelocity) {
    position = sourcePosition;
    velocity = sourceVelocity;
    UpdateDoppler();
    f32 g = effectiveVolume;
    const f32 distance = Vec3::Length(position);
    const f32 minDistance = Sound::minDistance.value;
    // The + 1 makes the divisor start at 1, so there is no jump at minDistance; 3 units beyond it
    // halves the volume.
    if (distance > minDistance) g = g / std::sqrt(distance - minDistance + 1.0f);
    const f32 x = DirectionOf(position, distance).x;
    // x = 1 puts everything in the first gain; x = 0, also used at the listener itself, gives each
    // half.
    firstGain.Set(g * Clamp01(0.5f + 0.5f * x));
    secondGain.Set(g * Clamp01(0.5f - 0.5f * x));
}

void Listener::StopAll() {
    if (Sound::voices) {
        Voice* own = Sound::voices + Sound::kFirstListenerVoice + index * Sound::kVoicesPerListener;
        for (u32 i = 0; i < Sound::kVoicesPerListener; ++i) {
            own[i].Stop(0);
            if (own[i].inUse) own[i].Release();
        }
    }
    SetVolume(0.0f);
    SetParamA(0.0f);
    SetParamB(0.0f);
}
