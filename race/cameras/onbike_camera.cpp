// The six on-bike cameras (kinds 11 to 16): one update fixed to the target
// bike's frame along the track, shaped by a preset of fourteen numbers
// ("bike/cameras/tweakWheelN/...").
#include <array>
#include <cmath>
#include <memory>

#include "core/tweak/tweak_kinds.h"
#include "core/tweak/tweak_var.h"
#include "race/state/camera.h"
#include "race/cameras/camera_kinds.h"
#include "race/cameras/camera_collision.h"
#include "race/cameras/camera_vars.h"
#include "race/cameras/onbike_camera.h"
#include "racers/bike.h"
#include "track/spline.h"
#include "track/spline_sample.h"

namespace onbike_camera {

constexpr i32 kFields = OnBikePreset::kFields;
constexpr const char* kNames[kFields] = {"x",    "y",   "z",   "xrot",          "yrot",          "fov",
                                         "trackposxscale", "trackposyscale", "leanamount", "usebikecoords",
                                         "coordsmoothing", "crosssmoothing", "possmoothing", "lookatbike"};
constexpr f32 kLow[kFields] = {-5, -5, -5, -2, -3, 0.1f, -2, -2, 0, 0, 0, 0, 0, 0};
constexpr f32 kHigh[kFields] = {5, 5, 5, 2, 6, 3.2f, 2, 2, 1, 1, 1, 1, 1, 1};
// Per field, the six presets' defaults.
constexpr f32 kDefaults[kFields][6] = {
    {0, 0, 1.0f, 0, 0, 0},
    {0.2f, 0, 0.12f, -0.04f, 0.21f, 0.5f},
    {1.07f, -1.01f, -0.9f, 0.95f, -1.0f, 0.9f},
    {0.085f, 0, 0, -0.84f, -0.267f, 0.2f},
    {3.14159f, 0, 0, 3.14159f, 0, 3.14f},
    {1.3f, 0.8f, 1.3f, 1.44f, 1.2f, 1.0f},
    {-0.8f, -0.8f, -2.0f, -1.57f, -1.5f, 2.0f},
    {0.2f, 0.08f, -0.6f, 0.008f, 0.08f, 0},
    {0.5f, 0.7f, 0.2f, 0, 0, 0.2f},
    {0, 0.15f, 0, 0, 0, 0},
    {0.95f, 0.95f, 0.97f, 0.66f, 0.95f, 0.95f},
    {0.9f, 0.9f, 0.9f, 0.99f, 0.9f, 0.985f},
    {0.2f, 0.15f, 0.15f, 0.36f, 0.15f, 0.15f},
    {0.2f, 0.5f, 0.55f, 0.82f, 0.5f, 0.5f},
};

struct PresetVars {
    std::array<std::unique_ptr<TweakFloat>, kFields> field;
};

std::array<PresetVars, 6>& Vars() {
    static std::array<PresetVars, 6> vars = [] {
        std::array<PresetVars, 6> v;
        for (i32 n = 0; n < 6; ++n) {
            for (i32 f = 0; f < kFields; ++f) {
                v[size_t(n)].field[size_t(f)] = std::make_unique<TweakFloat>(
                    TweakName::Format("bike/cameras/tweakWheel%d/%s", n + 1, kNames[f]), kDefaults[f][n], kLow[f],
                    kHigh[f]);
            }
        }
        return v;
    }();
    return vars;
}
// Made with the program, so the settings file and the console find them.
const bool g_made = (Vars(), true);

Vec3 Unit(const Vec3& v) {
    Vec3 out;
    Vec3::Normalize(out, v);
    return out;
}

}  // namespace onbike_camera

OnBikePreset OnBikePreset::FromVariables(i32 which) {
    using namespace onbike_camera;
    OnBikePreset p;
    if (which < 0 || which >= 6) which = 0;
    for (i32 f = 0; f < kFields; ++f) p.v[f] = Vars()[size_t(which)].field[size_t(f)]->Get();
    return p;
}

void Camera::UpdateOnBike(const OnBikePreset& preset) {
    using namespace onbike_camera;
    const f32* k = preset.v;
    const bool snapping = snap != 0;
    const Bike& bike = *target;
    if (snapping) {
        onBike.lateral = 0.0f;
        onBike.forward = Vec3(0, 0, 1);
    }
    Vec3 trackDir = bike.forward;
    const i32 seg = bike.splinePos.segment;
    if (Spline::samples && seg >= 0 && seg < Spline::count) trackDir = Spline::samples[seg].forward;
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
    camera.UpdateOnBike(OnBikePreset::FromVariables(camera.kind - Camera::kOnBike1));
}
