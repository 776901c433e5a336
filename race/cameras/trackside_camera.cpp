// The trackside cameras (kinds 6 and 9): one fixed eye of the current
// camera of the set (track/track_cameras.h), sliding toward the next one
// where the set says so, aimed at the target while it is in the camera's
// window, zooming, shaken by passing bikes and kept within the set's
// smallest field of view.
#include <algorithm>
#include <cmath>

#include "core/tweak/tweak_kinds.h"
#include "race/state/camera.h"
#include "race/cameras/camera_random.h"
#include "race/cameras/trackside_vars.h"
#include "race/state/game_settings.h"
#include "race/state/race_clock.h"
#include "racers/bike.h"
#include "racers/bikes.h"
#include "racers/rider.h"
#include "track/track_cameras.h"

namespace TracksideVars {
// Tested as a bit mask, so a value of the form 2^n - 1 gives even odds: 63 lets one draw in 64
// through.
TweakInt zoomChangeMask("camera/track/zoomchangemask", 63, 0, 65535);
TweakInt zoomMask("camera/track/zoommask", 7, 0, 255);
TweakInt zoomTime("camera/track/zoomtime", 500, 0, 1000);
TweakInt noTrackingMinZoom("camera/track/notrackingminzoom", 2, 0, 255);
TweakFloat noTrackingZoomRate("camera/track/notrackingzoomrate", 0.1f, 0.0f, 1.0f);
TweakFloat noTrackingDamping("camera/track/notrackingdamping", 0.95f, 0.0f, 1.0f);
TweakFloat shakeMaxLengthSq("camera/track/shake/maxlengthsq", 50.0f, 0.0f, 100.0f);
TweakFloat shakeScale("camera/track/shake/scale", 0.0197f, 0.0f, 0.1f);
TweakFloat shakeFreq("camera/track/shake/freq", 1.0f, 0.0f, 100.0f);
TweakFloat trackInertia("camera/track/inertia", 0.97f, 0.0f, 1.0f);
TweakFloat trackForce("camera/track/force", 0.5f, 0.0f, 1.0f);
TweakFloat heliInertia("camera/heli/inertia", 0.97f, 0.0f, 1.0f);
TweakFloat heliForce("camera/heli/force", 0.5f, 0.0f, 1.0f);
}  // namespace TracksideVars

namespace CameraRandom {
Random trackside;
}  // namespace CameraRandom

namespace trackside_camera {
using namespace TracksideVars;

constexpr f32 kPi = 3.14159265358979f;
// A difference of two lap positions as a signed 16-bit step count.
i32 LapDelta(i32 a, i32 b) { return i32(i16(u16(u32(a - b)))); }

// Half the extent seen at distance width. 2 * atan(result / d) gives the field of view showing the
// same extent at distance d, so at d equal to width it gives fov back.
f32 Framing(f32 fov, f32 width) { return std::tan(fov * 0.5f) * width; }

}  // namespace trackside_camera

// Both differences wrap in 16 bits, so the slide runs on across the wrap: from 65000 to 500 the
// span is 1036, and a target at 65518 is 518 steps in, giving 0.5.
f32 TracksideSlide(i32 targetPos, i32 slideFrom, i32 nextSlideFrom) {
    using trackside_camera::LapDelta;
    const i32 span = LapDelta(nextSlideFrom, slideFrom);
    if (span == 0) return 1.0f;
    return std::clamp(f32(LapDelta(targetPos, slideFrom)) / f32(span), 0.0f, 1.0f);
}

// The caller stores the frame of a change, since lastChange comes by value; until it does, each
// further call draws again. Switching on takes a second draw for the level: with first 5 and mask
// 7 it lies in 5..12.
i32 NextZoomLevel(i32 zoomLevel, i32 lastChange, i32 first) {
    using namespace TracksideVars;
    // In 64 bits: a race frame near the end of its range (a keyframe may
    // hold any) must not overflow.
    if (i64(RaceClock::frame) - i64(lastChange) <= i64(zoomTime.Get())) return zoomLevel;
    const u32 r = CameraRandom::Next(CameraRandom::trackside);
    if ((r & u32(zoomChangeMask.Get())) != 0) return zoomLevel;
    if (zoomLevel != 0) return 0;
    return i32(CameraRandom::Next(CameraRandom::trackside) & u32(zoomMask.Get())) + first;
}

// Keeps yaw and pitch with a rate for each. With aim the rates are a share of the remaining angle;
// without it newYaw and newPitch are ignored and the old rates die away by inertia. Snapping takes
// the angles at once, whatever aim says.
void Camera::TurnTo(f32 newYaw, f32 newPitch, bool snapping, bool aim) {
    using namespace TracksideVars;
    using trackside_camera::kPi;
    if (snapping) {
        tv.yaw = newYaw;
        tv.pitch = newPitch;
        tv.yawRate = tv.pitchRate = 0.0f;
        tv.turnSnapped = 1;
    } else {
        const bool heli = kind == kHelicopter;
        f32 force = heli ? heliForce.Get() : trackForce.Get();
        f32 inertia = heli ? heliInertia.Get() : trackInertia.Get();
        // The first turn after a snap covers the whole remaining angle in one step instead of
        // easing in.
        if (tv.turnSnapped) force = inertia = 1.0f;
        tv.turnSnapped = 0;
        if (aim) {
            // Takes the short way round: from yaw 6.2 to 0.1 the difference is -6.1, which becomes
            // about 0.18 after adding a full turn.
            f32 dy = newYaw - tv.yaw;
            while (dy > kPi) dy -= 2 * kPi;
            while (dy < -kPi) dy += 2 * kPi;
            tv.yawRate = dy * force;
            tv.pitchRate = (newPitch - tv.pitch) * force;
        } else {
            tv.yawRate *= inertia;
            tv.pitchRate *= inertia;
        }
        tv.yaw += tv.yawRate;
        tv.pitch += tv.pitchRate;
    }
    tv.yaw = std::fmod(tv.yaw, 2 * kPi);
    // fmod keeps the sign of its first argument, so a negative yaw needs a turn added to land in
    // 0..2 pi.
    if (tv.yaw < 0) tv.yaw += 2 * kPi;
    forward = Vec3(std::sin(tv.yaw) * std::cos(tv.pitch), std::sin(tv.pitch), std::cos(tv.yaw) * std::cos(tv.pitch));
}

void Camera::AimAt(const Vec3& d, bool snapping) {
    TurnTo(std::atan2(d.x, d.z), std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)), snapping, true);
}

// Widens a too narrow view to minFov and moves the eye forward so that lookAt keeps its size on
// screen. At depth 100, going from 0.2 to 0.4 leaves tan(0.1) / tan(0.2) * 100, about 49.5, so the
// eye advances about 50.5.
void Camera::KeepMinFov(f32 minFov) {
    tv.dollyPosition = position;
    tv.dollyFov = fov;
    tv.dollySaved = 1;
    if (!(fov < minFov)) return;
    const f32 d = Vec3::Dot(lookAt - position, forward);
    position = position + forward * (d - std::tan(fov * 0.5f) * d / std::tan(minFov * 0.5f));
    fov = minFov;
}

// Gives the next update the eye and field of view from before the move. Smoothing from the moved
// values would feed the correction back into itself.
void Camera::RestoreDolly() {
    if (!tv.dollySaved) return;
    position = tv.dollyPosition;
    fov = tv.dollyFov;
    tv.dollySaved = 0;
}

// The order matters: undo the last dolly, place the eye, choose the aim, turn, zoom, shake, and
// dolly last. The paths that hand over to another view undo the dolly first as well.
void Camera::UpdateTrackside(bool second) {
    using namespace TracksideVars;
    using namespace trackside_camera;
    if (WatchesSkidPan()) {
        RestoreDolly();
        UpdateSkidPan();
        return;
    }
    // Back from the skid pan: the trackside camera cuts in.
    if (tv.skidCam >= 0) {
        tv.skidCam = -1;
        // Has to be set before snapping is read below, or the eye would glide back from the skid
        // pan.
        snap = 1;
    }
    const i32 count = second ? TrackCameras::tolvarCamCount : TrackCameras::trackCamCount;
    const TrackCamera* set = second ? TrackCameras::tolvarCams : TrackCameras::trackCams;
    // A circuit without this set: the chase view stands in.
    if (count <= 0 || !set) {
        RestoreDolly();
        UpdateNormal();
        return;
    }
    i32& index = second ? secondSetCameraIndex : trackCameraIndex;
    if (index < 0 || index >= count) index = 0;
    RestoreDolly();
    const bool snapping = snap != 0;
    const TrackCamera& c = set[index];
    const i32 targetPos = target->splinePos.lapPosition;

    Vec3 eye = c.eye;
    f32 baseFov = c.fov;
    f32 framing = Framing(c.fov, c.reach);
    if (c.flags & 0x200) {
        // The last camera of the set slides toward the first.
        const TrackCamera& n = set[(index + 1) % count];
        const f32 t = TracksideSlide(targetPos, c.slideFrom, n.slideFrom);
        // Cosine easing, slow at both ends: t 0.25 gives a weight of about 0.15, 0.5 gives 0.5 and
        // 1 gives 1.
        const f32 w = (std::cos((1.0f - t) * kPi) + 1.0f) * 0.5f;
        eye = c.eye * (1.0f - w) + n.eye * w;
        baseFov = c.fov * (1.0f - w) + n.fov * w;
        framing = framing * (1.0f - w) + Framing(n.fov, n.reach) * w;
    }
    if (snapping) {
        position = eye;
        tv.zoomLevel = 0;
        tv.lastZoomChange = RaceClock::frame;
        tv.lookAtRider = 0;
    } else {
        // Covers a quarter of the remaining distance in each update.
        position = (position * 3.0f + eye) * 0.25f;
    }

    // An even chance, drawn at the crash's start and held until its end, of following the rider
    // instead of the bike.
    if (target->crashStarted) tv.lookAtRider = u8(CameraRandom::Next(CameraRandom::trackside) & 1);
    if (target->crashEnded) tv.lookAtRider = 0;
    Vec3 aimPoint = target->position;
    if (tv.lookAtRider && target->rider) {
        // Moves the aim from bike to rider over 60 counts, halfway at 30, so it does not jump.
        const f32 k = std::min(1.0f, f32(target->crashCount) / 60.0f);
        aimPoint = aimPoint + (target->rider->position - aimPoint) * k;
    }

    const bool before = LapDelta(targetPos, c.trackPos) < 0;
    const bool after = LapDelta(targetPos, c.windowEnd) > 0;
    Vec3 look = aimPoint;
    if (!before && !after) {
        tv.fixedLook = 0;
    } else {
        // Outside the window, a cut shows the camera's fixed look point and stays with it until
        // the target enters the window. A camera that was already following lets its aim coast on
        // with damped motion instead.
        if (snapping || tv.fixedLook) {
            look = before ? c.lookBefore : c.lookAfter;
            tv.fixedLook = 1;
        } else {
            look = lookAt + (lookAtPrevious - lookAtBefore) * noTrackingDamping.Get();
        }
        // Level 0 means no zoom and is left alone; only a zoom below the minimum is raised.
        if (tv.zoomLevel >= 1 && tv.zoomLevel < noTrackingMinZoom.Get()) tv.zoomLevel = noTrackingMinZoom.Get();
    }
    lookAt = look;
    lookAtValid = 1;

    if (c.flags & 0x1) {
        AimAt(look - position, snapping);
    } else {
        forward = c.direction;
    }

    // Skipped on a cut, which has just set the level to 0 and restarted the wait.
    if ((c.flags & 0x10) && !snapping) {
        const i32 was = tv.zoomLevel;
        tv.zoomLevel = NextZoomLevel(tv.zoomLevel, tv.lastZoomChange, 5);
        if (tv.zoomLevel != was) tv.lastZoomChange = RaceClock::frame;
    }
    if (c.flags & 0x20) {
        if (LapDelta(targetPos, c.zoomPos) >= 0) {
            if (tv.zoomLevel == 0) tv.zoomLevel = c.zoomAmount;
        } else {
            tv.zoomLevel = 0;
        }
    }

    // The floor keeps the divisions by d finite when the look point meets the eye.
    const f32 d = std::max(Vec3::Length(look - position), 0.01f);
    f32 wanted = baseFov;
    if (tv.zoomLevel != 0 && (c.flags & 0x10)) {
        // The level is a percentage of the framing: level 10 shows a tenth of the normal extent.
        wanted = 2.0f * std::atan(framing / d * f32(tv.zoomLevel) * 0.01f);
    } else if (tv.zoomLevel != 0) {
        // Here the level is the half extent to show, in world units: level 2 at distance 40 gives
        // about 0.1, never wider than the base field of view.
        wanted = std::min(2.0f * std::atan(f32(tv.zoomLevel) / d), baseFov);
    } else if (c.flags & 0x2) {
        wanted = 2.0f * std::atan(framing / d);
    }
    fov = snapping ? wanted : fov + (wanted - fov) * noTrackingZoomRate.Get();

    const f32 maxSq = shakeMaxLengthSq.Get();
    f32 shake = 0.0f;
    for (i32 i = 0; i < Bikes::count && i < Bikes::kMax; ++i) {
        const Bike* b = Bikes::table[i];
        if (!b || maxSq <= 0.0f) continue;
        const Vec3 off = b->position - position;
        const f32 dsq = Vec3::Dot(off, off);
        // Nearness weighs the squared speed, falling linearly with squared distance: with a limit
        // of 50, a bike at squared distance 25 counts half.
        if (dsq < maxSq) shake += (maxSq - dsq) / maxSq * Vec3::Dot(b->velocity, b->velocity);
    }
    if (shake != 0.0f) {
        const f32 scale = shakeScale.Get();
        forward = forward + up * (shake * std::sin(shakeFreq.Get() * f32(RaceClock::frame)) * scale * scale);
        // KeepMinFov measures depth and moves the eye along forward, so it must be of unit length
        // again.
        Vec3::Normalize(forward, forward);
    }

    KeepMinFov(TracksideMinFov(second ? 1 : 0, i32(GameSettings::track.Get())));
}
