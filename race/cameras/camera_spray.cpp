/*
 * Gathers the visible, active bikes as spray sources, scores them for each active camera, and
 * eases that camera's stored exposure towards the score. UpdateAll runs Target and then Approach;
 * only sprayExposure carries over from one call to the next.
 */
#include "race/cameras/camera_spray.h"

#include <algorithm>

#include "race/state/camera.h"
#include "race/cameras.h"
#include "racers/bike.h"
#include "racers/bikes.h"

namespace CameraSpray {

namespace {

// The plume: how far behind a bike it reaches, how it widens with distance
// and the speed at which it is full.
constexpr f32 kReach = 24.0f;
constexpr f32 kHalfWidth = 0.8f;
constexpr f32 kWidening = 0.12f;
constexpr f32 kFullSpeed = 90.0f;
constexpr f32 kNoSpraySpeed = 10.0f;
constexpr f32 kRise = 0.15f;
constexpr f32 kFall = 0.03f;

f32 Clamp01(f32 v) { return v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v; }

}  // namespace

f32 Target(const Vec3& position, const Vec3& forward, const Source* sources, i32 count) {
    const f32 length = Vec3::Length(forward);
    // Written as a negation so that a NaN length is turned away along with a zero one, before the
    // division.
    if (!(length > 1e-6f)) return 0.0f;
    const Vec3 f = forward * (1.0f / length);
    f32 sum = 0.0f;
    for (i32 i = 0; i < count; ++i) {
        const Source& s = sources[i];
        const f32 fast = Clamp01((s.speed - kNoSpraySpeed) / (kFullSpeed - kNoSpraySpeed));
        if (fast <= 0.0f) continue;
        const Vec3 d = s.position - position;
        const f32 along = Vec3::Dot(d, f);
        if (along <= 0.5f || along >= kReach) continue;
        const f32 across = Vec3::Length(d - f * along);
        // Ten units ahead the half width is 2, so a bike 1 off the line of sight counts half, then
        // 0.58 for its distance.
        const f32 width = kHalfWidth + kWidening * along;
        const f32 inLine = Clamp01(1.0f - across / width);
        const f32 near = 1.0f - along / kReach;
        sum += fast * inLine * near;
    }
    return Clamp01(sum);
}

f32 Approach(f32 exposure, f32 target) {
    // From 0 towards 1 the first step gives 0.15; from 1 towards 0 it gives 0.97.
    const f32 rate = target > exposure ? kRise : kFall;
    return Clamp01(exposure + (target - exposure) * rate);
}

void UpdateAll(bool dropletsOn) {
    // Bikes past the 64th usable one are left out, which keeps the writes inside the array.
    Source sources[64];
    i32 n = 0;
    if (dropletsOn) {
        for (i32 i = 0; i < Bikes::count && n < 64; ++i) {
            const Bike* b = Bikes::table[i];
            if (!b || b->inactive || b->hidden) continue;
            sources[n].position = b->position;
            sources[n].speed = b->speed;
            ++n;
        }
    }
    for (i32 c = 0; c < Cameras::activeCount; ++c) {
        Camera* camera = Cameras::active[c];
        if (!camera) continue;
        // The exposure drops to 0 at once, without the slow fall, and builds up from there when
        // the drops return.
        if (!dropletsOn) {
            camera->sprayExposure = 0.0f;
            continue;
        }
        const f32 target = Target(camera->position, camera->forward, sources, n);
        camera->sprayExposure = Approach(camera->sprayExposure, target);
    }
}

}  // namespace CameraSpray
