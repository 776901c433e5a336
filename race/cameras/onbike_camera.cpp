// The six on-bike cameras (kinds 11 to 16): one update fixed to the target
// bike's frame along the track, shaped by a preset of fourteen numbers, the
// target bike's own copy of "bike/cameras/tweakWheelN/..." taken when it
// was made (racers/bike_camera_presets.h).
#include <cmath>

#include "race/state/camera.h"
#include "race/cameras/camera_kinds.h"
#include "race/cameras/camera_collision.h"
#include "race/cameras/camera_vars.h"
#include "racers/bike.h"
#include "racers/bike_camera_presets.h"

namespace onbike_camera {

Vec3 Unit(const Vec3& v) {
    Vec3 out;
    Vec3::Normalize(out, v);
    return out;
}

}  // namespace onbike_camera

void Camera::UpdateOnBike(const OnBikePreset& preset) {
    using namespace onbike_camera;
    const f32* k = preset.v;
    const bool snapping = snap != 0;
    const Bike& bike = *target;
    if (snapping) {
        onBike.lateral = 0.0f;
        onBike.forward = Vec3(0, 0, 1);
    }
    // The track's direction where the bike is: its cursor's tangent, once
    // the cursor is placed on the spline.
    const Vec3 trackDir = bike.splinePos.segment >= 0 ? bike.splinePos.forward : bike.forward;
    Vec3 f = Unit(trackDir * (1.0f - k[9]) + bike.forward * k[9]);
    if (!snapping) f = Unit(f * (1.0f - k[10]) + onBike.forward * k[10]);
    if (Vec3::Length(f) < 0.1f) f = onBike.forward;
    onBike.forward = f;
    const Vec3 s = Unit(Vec3(-f.z, 0, f.x));
    Vec3 u;
    Vec3::Cross(u, s, f);
    auto frame = [&](const Vec3& v) { return s * v.x + u * v.y + f * v.z; };
    const Vec3 pivot = bike.position + bike.forward * CameraVars::offsetBikeFront.Get() +
                       bike.up * CameraVars::offsetBikeUp.Get();
    const Vec3 o(k[0], k[1], k[2]);
    const Vec3 look = pivot + frame(o);
    Vec3 c = look + frame(o);
    f32 t = std::fmax(-1.0f, std::fmin(1.0f, bike.splinePos.lateral));
    if (!snapping) t = (1.0f - k[11]) * t + k[11] * onBike.lateral;
    onBike.lateral = t;
    c = c + s * (k[6] * t);
    const f32 bump = std::cos(t * 1.5707963f) + 1.0f;
    c.y += k[7] * bump * bump * 0.5f;
    CameraCollision::Avoid(*this, c, 0);
    if (!snapping) c = c * (1.0f - k[12]) + position * k[12];
    position = c;
    // (0, 0, 1) turned by xrot about x, then yrot about y.
    const f32 cx = std::cos(k[3]), sx = std::sin(k[3]), cy = std::cos(k[4]), sy = std::sin(k[4]);
    const Vec3 d0 = frame(Vec3(cx * sy, -sx, cx * cy));
    const Vec3 d1 = Unit(look - position);
    const Vec3 d = d0 * (1.0f - k[13]) + d1 * k[13];
    forward = Vec3::Dot(d, d) > 0.01f ? d * (1.0f / Vec3::Length(d)) : Vec3(0, 0, 1);
    const Vec3 v = bike.up * k[8] + Vec3(0, 1, 0) * (1.0f - k[8]);
    if (Vec3::Dot(v, v) > 0.01f) {
        up = v * (1.0f / Vec3::Length(v));
    } else {
        Vec3 side, back;
        Vec3::Cross(side, forward, Vec3(0, 1, 0));
        Vec3::Cross(back, side, forward);
        up = back;
    }
    fov = k[5];
    lookAt = look;
    lookAtValid = 1;
}

void OnBikeCamera::Update(Camera& camera) {
    const i32 which = camera.kind - Camera::kOnBike1;
    if (!camera.target || which < 0 || which >= OnBikePreset::kPresets) return;
    camera.UpdateOnBike(camera.target->cameraPresets[which]);
}
