// The helicopter (kind 7), flying its own path round the lap a little
// behind or ahead of the target, and the random fixed views (kind 8).
#include <algorithm>
#include <bit>
#include <cmath>

#include "core/files/le_bytes.h"
#include "core/tweak/tweak_kinds.h"
#include "race/state/camera.h"
#include "race/cameras/camera_random.h"
#include "race/cameras/trackside_vars.h"
#include "race/state/race_clock.h"
#include "racers/bike.h"
#include "track/cheats.h"
#include "track/track_cameras.h"

namespace heli_camera {

TweakFloat maxVel("camera/heli/maxvel", 1.0f, 0.0f, 10.0f);
TweakFloat zoomRate("camera/heli/zoomrate", 0.05f, 0.0f, 0.1f);
TweakInt minZoom("camera/heli/minzoom", 3, 0, 5);
TweakFloat smoothness("camera/heli/smoothness", 0.3f, 0.0f, 1.0f);
TweakFloat upDamping("camera/heli/updamping", 10.0f, 1.0f, 1000.0f);
TweakFloat offTrackSens("camera/heli/offtrack_sens", 2.0f, 0.5f, 5.0f);
TweakFloat damp1("camera/heli/damp1", 0.00005f, 0.0f, 1.0f);
TweakFloat damp2("camera/heli/damp2", 0.01f, 0.0f, 1.0f);
TweakFloat damp3("camera/heli/damp3", 0.9f, 0.0f, 1.0f);
TweakInt wobbleGran("camera/heli/wobble_gran", 3, 0, 15);
TweakFloat wobbleMag("camera/heli/wobble_mag", 0.3f, 0.0f, 2.0f);
TweakInt changeMask("camera/heli/change_mask", 15, 0, 1023);

Random fixedViews;

// A path point carrying this bit, at either end of the current stretch, suspends the flight.
constexpr u32 kNoFlight = 0x10000;

// Brings negative indices round too: -1 of 8 gives 7. n must be above zero.
i32 Wrap(i32 i, i32 n) { return ((i % n) + n) % n; }

// Catmull-Rom between p1 and p2 at t.
Vec3 CatmullRom(const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3, f32 t) {
    // The curve passes through p1 at t 0 and p2 at t 1; p0 and p3 just shape the slopes there,
    // half of p2 - p0 at p1.
    const f32 t2 = t * t, t3 = t2 * t;
    return (p1 * 2.0f + (p2 - p0) * t + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * t2 +
            (p1 * 3.0f - p0 - p2 * 3.0f + p3) * t3) *
           0.5f;
}

// A wobble offset moving toward its aim, its step limited.
void Wobble(f32& value, f32& rate, f32 aim) {
    const f32 limit = damp1.Get();
    // The clamp limits how fast the rate changes and the damping limits the rate itself: with
    // 0.00005 and 0.9 it levels off near 0.00045 an update.
    rate += std::clamp(aim - value, -limit, limit);
    rate *= damp3.Get();
    value += rate;
}

f32 F32At(const u8* p) { return std::bit_cast<f32>(LeBytes::LoadU32(p)); }
Vec3 Vec3At(const u8* p) { return Vec3(F32At(p), F32At(p + 4), F32At(p + 8)); }

}  // namespace heli_camera

void Camera::UpdateHeli() {
    using namespace heli_camera;
    using namespace TracksideVars;
    if (WatchesSkidPan()) {
        UpdateSkidPan();
        tv.heliReset = 1;
        return;
    }
    const i32 count = TrackCameras::heliCamCount;
    const HeliCamera* path = TrackCameras::heliCams;
    // A circuit without a flight path: the chase view stands in.
    if (count <= 0 || !path) {
        UpdateNormal();
        tv.heliReset = 1;
        return;
    }
    // Must come before snapping is read, so that a pending reset takes the snap path below.
    if (tv.heliReset) snap = 1;
    tv.heliReset = 0;
    const bool snapping = snap != 0;
    const i32 targetPos = target->splinePos.lapPosition;
    if (snapping) {
        tv.zoomLevel = 0;
        tv.lastZoomChange = RaceClock::frame;
        tv.heliLapPos = targetPos;
        tv.heliStep = 0;
    } else {
        // Lap positions wrap at 65536, and the signed 16-bit difference takes the short way round:
        // from 65530 to 10 is +16, not -65520.
        const i32 wanted = i32(i16(u16(u32(targetPos - tv.heliLapPos))));
        // The step changes by at most one an update, so the helicopter gathers and loses speed
        // gradually: at step 4 with 100 wanted it goes to 5.
        tv.heliStep = std::clamp(wanted, tv.heliStep - 1, tv.heliStep + 1);
        tv.heliLapPos = i32(u16(u32(tv.heliLapPos + tv.heliStep)));
    }

    i32 current = 0;
    u32 best = 0xFFFFFFFFu;
    for (i32 i = 0; i < count; ++i) {
        // The unsigned 16-bit distance picks the last point passed: at position 100, a point at 90
        // is 10 away, while one at 110 counts as 65526.
        const u32 d = u16(u32(tv.heliLapPos) - path[i].trackPos);
        if (d < best) {
            best = d;
            current = i;
        }
    }
    const i32 dir = Cheats::initReverseTrack.Get() ? -1 : 1;
    const HeliCamera& a = path[current];
    const HeliCamera& b = path[Wrap(current + dir, count)];
    if ((a.flags & kNoFlight) || (b.flags & kNoFlight)) {
        // No flight here: the sixth view from the bike stands in until the
        // path goes on, then the helicopter snaps back to its place.
        UpdateOnBike(target->cameraPresets[OnBikePreset::kPresets - 1]);
        tv.heliReset = 1;
        return;
    }
    const u32 span = u16(b.trackPos - a.trackPos);
    // Both distances wrap, so a stretch across the lap's end works: from 65000 to 500 is 1036, and
    // position 65518 gives t 0.5. A span of zero, as with a single point, would divide by zero and
    // takes t 1.
    const f32 t = span == 0 ? 1.0f : std::min(1.0f, f32(u16(u32(tv.heliLapPos) - a.trackPos)) / f32(span));
    const Vec3 wantedEye = CatmullRom(path[Wrap(current - dir, count)].eye, a.eye, b.eye,
                                      path[Wrap(current + 2 * dir, count)].eye, t);
    if (snapping) {
        position = wantedEye;
    } else {
        const Vec3 to = wantedEye - position;
        const f32 len = Vec3::Length(to);
        // A gap of 2 is closed by 0.6; a gap of 10 would ask for 3 and is held to 1.
        const f32 step = std::min(len * smoothness.Get(), maxVel.Get());
        if (len > 1e-5f) position = position + to * (step / len);
    }

    // New aims come every 16 frames, within 0.005 radians either way at the default damp2; the
    // calls to Wobble ease toward them in between.
    if ((RaceClock::frame & 15) == 0 && !snapping) {
        const f32 span2 = damp2.Get();
        tv.wobbleYawAim = (f32(CameraRandom::Next(CameraRandom::trackside) & 1023) / 1023.0f - 0.5f) * span2;
        tv.wobblePitchAim = (f32(CameraRandom::Next(CameraRandom::trackside) & 1023) / 1023.0f - 0.5f) * span2;
    }
    Wobble(tv.wobbleYaw, tv.wobbleYawRate, tv.wobbleYawAim);
    Wobble(tv.wobblePitch, tv.wobblePitchRate, tv.wobblePitchAim);
    const Vec3 d = target->position - position;
    // A yaw of 0 looks along positive z. The pitch is taken against the horizontal distance.
    TurnTo(std::atan2(d.x, d.z) + tv.wobbleYaw, std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)) + tv.wobblePitch,
           snapping, true);
    lookAt = target->position;
    lookAtValid = 1;

    if (!snapping) {
        const i32 was = tv.zoomLevel;
        tv.zoomLevel = NextZoomLevel(tv.zoomLevel, tv.lastZoomChange, minZoom.Get());
        if (tv.zoomLevel != was) tv.lastZoomChange = RaceClock::frame;
    }
    const f32 dist = std::max(Vec3::Length(d), 0.01f);
    // The tangent times reach is the size framed at the recorded distance, blended between the two
    // points and fitted to the real distance: a tangent of 0.25 at reach 20 frames 5, which at 50
    // away gives atan(0.1).
    const f32 base = std::atan((std::tan(b.fov) * b.reach * t + std::tan(a.fov) * a.reach * (1.0f - t)) / dist);
    f32 z = 1.0f;
    if (tv.zoomLevel != 0) z = f32(tv.zoomLevel) / f32(minZoom.Get() + zoomMask.Get());
    const f32 wide = std::fabs(target->splinePos.lateral);
    if (wide > 1.0f) {
        // Beyond a lateral of 1 the view narrows, in full from 3 on at the default. At a lateral
        // of 2, k is 0.5, and an offTrack of 0.4 caps z at 0.8.
        const f32 k = std::min(1.0f, (wide - 1.0f) / offTrackSens.Get());
        z = std::min(z, 1.0f - (b.offTrack * t + a.offTrack * (1.0f - t)) * k);
    }
    const f32 rate = zoomRate.Get();
    fov = snapping ? z * base : rate * z * base + (1.0f - rate) * fov;

    // The up vector rights itself slowly toward the vertical.
    up = up + (Vec3(0, 1, 0) - up) * (1.0f / upDamping.Get());
    Vec3::Normalize(up, up);
}

void Camera::UpdateRandomFixed() {
    using namespace heli_camera;
    const CameraRecords& views = TrackCameras::breltCams;
    // No views: the camera keeps its pose.
    if (views.count <= 0 || !views.records || views.recordBytes < TrackCameras::kFixedViewBytes) return;
    // A new view is drawn on a snap, when the index doesn't fit the list, and every 600 frames.
    // Frame 0 is left out because its remainder is zero too.
    if (snap || tv.fixedView < 0 || tv.fixedView >= views.count ||
        (RaceClock::frame != 0 && RaceClock::frame % 600 == 0)) {
        tv.fixedView = i32(CameraRandom::Next(fixedViews) % u32(views.count));
    }
    // Records are recordBytes apart, which may be more than the 40 bytes read here: eye at 0,
    // forward at 12, up at 24 and field of view at 36. The size check above must come first.
    const u8* r = views.records + u64(tv.fixedView) * views.recordBytes;
    position = Vec3At(r);
    forward = Vec3At(r + 12);
    up = Vec3At(r + 24);
    fov = F32At(r + 36);
}
