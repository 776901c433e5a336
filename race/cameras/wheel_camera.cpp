// The wheel cameras (kinds 17 and 18): fixed to the bike at wheel height,
// the front one looking ahead, the rear one looking back, without any
// smoothing; the horizon tilts with the bike's lean.
#include "core/tweak/tweak_kinds.h"
#include "race/state/camera.h"
#include "race/cameras/camera_kinds.h"
#include "racers/bike.h"

namespace wheel_camera {
TweakFloat frontY("camera/wheel/front/y", 0.5f, -1.0f, 2.0f);
TweakFloat frontZ("camera/wheel/front/z", 0.0f, -2.0f, 1.0f);
TweakFloat rearY("camera/wheel/rear/y", 0.5f, -1.0f, 2.0f);
TweakFloat rearZ("camera/wheel/rear/z", -1.5f, -2.0f, 1.0f);
// Kept for the settings files that name it; the wheel views use the
// default field of view.
TweakFloat fovUnused("camera/wheel/fov", 1.15f, 0.1f, 3.0f);
}  // namespace wheel_camera

void Camera::UpdateWheel(bool rear) {
    using namespace wheel_camera;
    const Bike& bike = *target;
    const f32 y = rear ? rearY.Get() : frontY.Get();
    const f32 z = rear ? rearZ.Get() : frontZ.Get();
    position = bike.position + bike.up * y + bike.forward * z;
    forward = rear ? -bike.forward : bike.forward;
    up = bike.up;
    fov = kDefaultFov;
}

void WheelCamera::Update(Camera& camera, bool rear) { camera.UpdateWheel(rear); }
