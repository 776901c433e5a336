// What a camera adds to its view: a motion blur growing with the target's
// speed, a shake of the view direction at speed, the glare of a headlamp
// pointed at the camera, and the motion amount the sky and particles read.
#include <algorithm>
#include <cmath>

#include "core/shell/game_flags.h"
#include "core/tweak/owned_tweak.h"
#include "core/tweak/tweak_kinds.h"
#include "race/state/camera.h"
#include "race/cameras/camera_vars.h"
#include "race/state/entrant.h"
#include "race/state/game_settings.h"
#include "race/replay.h"
#include "racers/bike.h"
#include "racers/bikes.h"
#include "ui/screen_stack.h"

namespace camera_effects {

TweakFloat blurMinSpeed("camera/blur_minspeed", 0.75f, 0.0f, 2.0f);
TweakFloat blurMultiplier("camera/blur_multiplier", 600.0f, 0.0f, 1500.0f);
TweakInt blurMax("camera/blur_max", 200, 0, 255);
TweakFloat shakeMinSpeed("camera/shake_minspeed", 0.0f, 0.0f, 2.0f);
TweakFloat shakeMax("camera/shake_max", 0.05f, 0.0f, 2.0f);
TweakFloat normalShake("camera/normal_shake", 0.0f, 0.0f, 2.0f);
TweakFloat cockpitShake("camera/cockpit_shake", 0.0f, 0.0f, 2.0f);
TweakFloat wheelShake("camera/wheel_shake", 0.025f, 0.0f, 2.0f);

// Replay playback states in which the picture holds still: paused, slow
// motion, and 5.
bool ReplayStill() {
    const i32 s = Replay::playbackState;
    return s == 0 || s == 1 || s == 5;
}

// Where a bike's headlamp sits in its frame (right, up, forward).
const Vec3 kLampOffset(0.0f, 0.9f, 0.8f);
// Headlamps glare only nearer than this.
constexpr f32 kGlareReach = 20.0f;

OwnedTweak gameMode("game/mode");
constexpr i32 kTimeTrial = 7;

// One bike's glare at the camera.
f32 GlareOf(const Camera& camera, const Bike& bike) {
    Vec3 right;
    Vec3::Cross(right, bike.up, bike.forward);
    const Vec3 lamp = bike.position + right * kLampOffset.x + bike.up * kLampOffset.y + bike.forward * kLampOffset.z;
    const Vec3 to = lamp - camera.position;
    const f32 distance = Vec3::Length(to);
    if (distance < 1e-5f) return 0.0f;
    const f32 closeness = std::clamp((kGlareReach - distance) / 15.0f, 0.0f, 1.0f);
    const f32 facing = std::clamp(Vec3::Dot(camera.forward, to) / distance * 64.0f - 63.0f, 0.0f, 1.0f);
    const f32 aim = std::clamp(Vec3::Dot(bike.forward, to) * (-1.0f / distance), 0.0f, 1.0f);
    // The lamp's strength follows the engine: full at the top of the revs.
    const f32 level = bike.maxRevs > 0.0f ? 16.0f * bike.revs / bike.maxRevs : 0.0f;
    const f32 strength = level > 0.0f ? std::clamp(std::sqrt(level) * 0.25f, 0.0f, 1.0f) : 0.0f;
    return facing * aim * strength * closeness;
}

}  // namespace camera_effects

bool Camera::EffectsAllowed(bool forBlur) const {
    using namespace camera_effects;
    if (Game::flags & CameraVars::kFlagFrozen) return false;
    if ((Game::flags & CameraVars::kFlagReplayPlayback) && ReplayStill()) return false;
    if (forBlur && ScreenStack::AnyScreenWithFlags(0, false)) return false;
    return true;
}

i32 Camera::MotionBlur() const {
    using namespace camera_effects;
    if (!target || !EffectsAllowed(true)) return 0;
    if (!((kind >= kChase1 && kind <= kCockpit2) || kind == kFrontWheel || kind == kRearWheel)) return 0;
    const f32 excess = Vec3::Length(target->velocity) - blurMinSpeed.Get();
    if (!(excess > 0.0f)) return 0;
    return i32(std::min(excess * blurMultiplier.Get(), f32(blurMax.Get())));
}

f32 Camera::SpeedShake() const {
    using namespace camera_effects;
    if (!target || !EffectsAllowed(false)) return 0.0f;
    const TweakFloat* scale = nullptr;
    if (kind >= kChase1 && kind <= kChase3) scale = &normalShake;
    if (kind == kCockpit1 || kind == kCockpit2) scale = &cockpitShake;
    if (kind == kRearWheel) scale = &wheelShake;
    if (!scale) return 0.0f;
    const f32 excess = Vec3::Length(target->velocity) - shakeMinSpeed.Get();
    if (!(excess > 0.0f)) return 0.0f;
    return std::min(excess * scale->Get(), shakeMax.Get());
}

f32 Camera::ShakeAmount() const {
    if (!EffectsAllowed(false) || kind == kFreeDebug) return 0.0f;
    const f32 m = 4.0f * Vec3::Length(velocity) + 20.0f * zoom * Vec3::Length(forwardVelocity) - 0.5f;
    return m > 0.0f ? m * m : 0.0f;
}

f32 Camera::HeadlightGlare() const {
    using namespace camera_effects;
    // Headlamps glare through the rain on the lens: one view in the wet.
    if (Cameras::activeCount != 1 || GameSettings::weather.Get() != GameSettings::kWeatherRainy) return 0.0f;
    f32 best = 0.0f;
    const i32 last = gameMode.Int(0) == kTimeTrial ? std::min(Bikes::count, 1) : Bikes::count;
    for (i32 i = 0; i < last && i < Bikes::kMax; ++i) {
        const Bike* bike = Bikes::table[i];
        if (!bike || bike->hidden || bike->translucent) continue;
        if (bike->entrant && bike->entrant->kind == kEntrantGhost) continue;
        if (bike == target && kind >= kChase1 && kind <= kChase3) continue;
        best = std::max(best, GlareOf(*this, *bike));
    }
    return best;
}
