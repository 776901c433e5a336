// The skid-pan cameras: on the training circuit, while the target rides the
// skid school, the trackside and helicopter kinds (6, 7 and 9) watch it
// from the farthest of the circuit's skid-pan cameras (".skidcams"),
// zooming now and then as the trackside cameras do.
#include <algorithm>
#include <cmath>

#include "bike/bike_body.h"
#include "core/tweak/tweak_kinds.h"
#include "race/state/camera.h"
#include "race/cameras/trackside_vars.h"
#include "race/state/game_settings.h"
#include "race/state/race_clock.h"
#include "racers/bike.h"
#include "track/circuit_table.h"
#include "track/track_cameras.h"

namespace chase_camera {
extern TweakFloat offsetBikeVel;  // "camera/offset/bikevel"
}  // namespace chase_camera

namespace skidpan_camera {

// Another camera takes over once it is this much farther from the target.
constexpr f32 kFartherBy = 1.1f;
// Each update the field of view moves this share toward the wanted one.
constexpr f32 kFovRate = 0.05f;

f32 DistanceTo(const Bike& target, i32 camera) {
    HeliCamera c;
    return TrackCameras::SkidCam(camera, &c) ? Vec3::Length(c.eye - target.position) : 0.0f;
}

}  // namespace skidpan_camera

bool Camera::WatchesSkidPan() const {
    return target && target->splinePos.skidPan && TrackCameras::skidCams.count > 0 &&
           i32(GameSettings::track.Get()) == CircuitTable::kTrainingRow;
}

void Camera::UpdateSkidPan() {
    namespace sc = skidpan_camera;
    const i32 count = TrackCameras::skidCams.count;
    if (tv.skidCam < 0 || tv.skidCam >= count) {
        tv.skidCam = 0;
        snap = 1;
    }
    // The farthest camera watches: one more than a tenth farther than the
    // current one takes over, the first such in order.
    const f32 current = sc::DistanceTo(*target, tv.skidCam);
    for (i32 i = 0; i < count; ++i) {
        if (i != tv.skidCam && sc::DistanceTo(*target, i) > current * sc::kFartherBy) {
            tv.skidCam = i;
            snap = 1;
            break;
        }
    }
    HeliCamera c;
    if (!TrackCameras::SkidCam(tv.skidCam, &c)) return;
    const bool snapping = snap != 0;
    position = c.eye;
    const Vec3 at = target->body ? target->body->position : target->position;
    const Vec3 perSecond = target->body ? target->body->velocity : target->velocity * 60.0f;
    lookAt = at + perSecond * (chase_camera::offsetBikeVel.Get() / 60.0f);
    lookAtValid = 1;
    Vec3 towards = lookAt - position;
    if (Vec3::Length(towards) >= 0.00001f) Vec3::Normalize(forward, towards);
    up = Vec3(0, 1, 0);

    if (snapping) {
        tv.zoomLevel = 0;
        tv.lastZoomChange = RaceClock::frame;
    } else {
        const i32 was = tv.zoomLevel;
        tv.zoomLevel = NextZoomLevel(tv.zoomLevel, tv.lastZoomChange, 5);
        if (tv.zoomLevel != was) tv.lastZoomChange = RaceClock::frame;
    }
    const f32 d = std::max(Vec3::Length(lookAt - position), 0.01f);
    f32 wanted = c.fov;
    if (tv.zoomLevel != 0) {
        const f32 framing = std::tan(c.fov * 0.5f) * c.reach;
        wanted = std::min(2.0f * std::atan(framing / d * f32(tv.zoomLevel) * 0.01f), c.fov);
    }
    fov = snapping ? wanted : fov * (1.0f - sc::kFovRate) + wanted * sc::kFovRate;
}
