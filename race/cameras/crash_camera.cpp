// The crash camera (kind 5): a television camera standing on the track
// spline a few points from the fallen bike.
#include <algorithm>
#include <cmath>

#include "core/tweak/tweak_kinds.h"
#include "race/state/camera.h"
#include "race/cameras/camera_kinds.h"
#include "race/cameras/camera_collision.h"
#include "race/cameras/camera_random.h"
#include "race/cameras/crash_camera.h"
#include "racers/bike.h"
#include "racers/rider.h"
#include "track/spline.h"
#include "track/spline_sample.h"

namespace crash_camera {

// Stands the camera over a track spline point near the fallen bike, eases it there and turns its
// view toward the bike or its rider. Camera::UpdateCrash settles the position first, then picks
// the subject, then turns, zooms and jitters the view. The turning works as a spring held in the
// crash state: the pull toward the subject goes into shakeVelocity, and the next update moves the
// view by it. A snap replaces that state, so the follow mode, the countdown and the spring start
// afresh.
TweakFloat frontVar("camera/crash/front", 0.5f, 0.0f, 1.0f);
TweakFloat vel("camera/crash/vel", 0.95f, 0.0f, 1.0f);
TweakFloat upPull("camera/crash/up", 0.2f, 0.0f, 1.0f);
TweakFloat startHeight("camera/crash/start_height", 0.1f, 0.0f, 20.0f);
TweakFloat zoomSize("camera/crash/zoom_size", 5.0f, 0.0f, 50.0f);
TweakFloat zoomSpeed("camera/crash/zoom_speed", 0.93f, 0.0f, 1.0f);
TweakInt splineOff("camera/crash/spline_off", 1, -100, 100);
TweakFloat upSpeed("camera/crash/up_speed", 0.1f, 0.0f, 1.0f);
TweakFloat accelDamp("camera/crash/accel_damp", 2.0f, 0.0f, 2.0f);
TweakFloat accelGentleDamp("camera/crash/accel_gentle_damp", 0.8f, 0.0f, 2.0f);
TweakFloat accelToUp("camera/crash/accel_to_up", 0.01f, 0.0f, 2.0f);
TweakInt targetSwitch("camera/crash/target_switch", 120, 0, 600);
TweakFloat targetInterp("camera/crash/target_interp", 0.05f, 0.0f, 1.0f);
TweakInt gentleTime("camera/crash/gentle_time", 60, 0, 600);
TweakFloat dirShake("camera/crash/dir_shake", 0.07f, 0.0f, 5.0f);
TweakFloat posShake("camera/crash/pos_shake", 0.1f, 0.0f, 5.0f);
TweakInt blurAmount("camera/crash/blur_amount", 64, 0, 255);
// Compared with a squared distance, so the default 100 stands for 10 units.
TweakFloat maxDistance("camera/crash/max_distance", 100.0f, 0.0f, 100.0f);
TweakFloat minDistance("camera/crash/min_distance", 1.0f, 0.0f, 100.0f);
TweakFloat maxVel("camera/crash/max_vel", 0.2f, 0.0f, 100.0f);

Random kicks;

Vec3 Unit(const Vec3& v) {
    Vec3 out;
    Vec3::Normalize(out, v);
    return out;
}

// Uniform in -a..a.
f32 Shake(f32 a) { return 2.0f * a * f32(CameraRandom::Next(kicks) & 0xFFFF) / 65535.0f - a; }
// x and y are drawn in a statement of their own because C++ leaves the evaluation order of
// arguments open; the draws thus go x, y, z.
Vec3 ShakeVec(f32 a) {
    const f32 x = Shake(a), y = Shake(a);
    return Vec3(x, y, Shake(a));
}

// The rider's point the camera follows after the fall: the body, or the
// bike without a rider.
Vec3 TrackedPoint(const Bike& bike) { return bike.rider ? bike.rider->rootSmoothed : bike.position; }

}  // namespace crash_camera

i32 CrashSplineIndex(i32 segment, i32 off, i32 count) {
    if (count <= 0) return 0;
    // A remainder keeps the sign of its dividend, hence the second round: segment 0, off -1 and
    // count 100 give -1, then 99.
    return ((segment + off) % count + count) % count;
}

void Camera::UpdateCrash() {
    using namespace crash_camera;
    const bool snapping = snap != 0;
    const Bike& bike = *target;
    const Vec3 tracked = TrackedPoint(bike);
    // This point stands when there is no spline to place the camera on.
    Vec3 p1 = bike.position + Vec3(0, startHeight.Get(), 0);
    if (Spline::count > 0 && Spline::samples) {
        // A negative segment is taken as point 0.
        const i32 i = CrashSplineIndex(std::max(bike.splinePos.segment, 0), splineOff.Get(), Spline::count);
        const i32 j = (i + 1) % Spline::count;
        const f32 t = std::clamp(bike.splinePos.t, 0.0f, 1.0f);
        const Vec3 lift(0, startHeight.Get(), 0);
        p1 = (Spline::samples[i].centre + lift) * (1.0f - t) + (Spline::samples[j].centre + lift) * t;
    }
    Vec3 p = p1;
    const Vec3 aim = crash.followRider && !snapping ? tracked : bike.position;
    const f32 maxSq = maxDistance.Get(), minSq = minDistance.Get();
    if (Vec3::Dot(p - aim, p - aim) > maxSq) p = tracked + Unit(p - tracked) * std::sqrt(maxSq);
    if (Vec3::Dot(p - aim, p - aim) < minSq) p = aim + Vec3(minSq, 0, 0);
    CameraCollision::Avoid(*this, p, 0);
    if (!snapping) {
        // With vel at 0.95 the camera covers a twentieth of the remaining gap an update.
        p = p * (1.0f - vel.Get()) + position * vel.Get();
    } else {
        crash = CrashCameraState();
        forward = Unit(p1 - aim);
        velocity = forwardVelocity = Vec3();
    }
    // The blend has moved p since the first collision pass, so the blended point needs its own.
    CameraCollision::Avoid(*this, p, 0);

    // Testing followRider starts the gentle period at the switch, not again while the rider is
    // being followed.
    if (bike.crashCount > targetSwitch.Get() && crash.followRider != 1) {
        crash.followRider = 1;
        crash.gentleFrames = gentleTime.Get();
    }
    // The view returns to the bike once the rider is out of the fall and close to it: with
    // maxDistance at 100, nearer than the root of 200, about 14 units.
    if (crash.followRider == 1 && !(bike.rider && bike.rider->InFall()) &&
        Vec3::Dot(bike.position - tracked, bike.position - tracked) < 2.0f * maxSq) {
        crash.followRider = 0;
        crash.gentleFrames = gentleTime.Get();
    }
    const Vec3 subject = crash.followRider ? tracked : bike.position;

    position = p;
    const Vec3 toSubject = Unit(subject - position);
    // The offset builds up from the velocity and is added to the view; the 0.9 below damps the
    // velocity so that the swing dies down.
    crash.shakeOffset = crash.shakeOffset + crash.shakeVelocity;
    forward = Unit(forward + crash.shakeOffset);
    crash.shakeVelocity = crash.shakeVelocity * 0.9f;

    const Vec3 previousUp = up;
    // At the defaults the vertical gets a share of 0.2, cut to 0.18 when a tenth of the previous
    // up is mixed back in.
    const Vec3 u1 = Unit(up * (1.0f - upPull.Get()) + Vec3(0, 1, 0) * upPull.Get());
    up = Unit(u1 * (1.0f - upSpeed.Get()) + previousUp * upSpeed.Get());

    --crash.countdown;
    const f32 dist = std::max(Vec3::Length(subject - position), 0.01f);
    const f32 k = crash.gentleFrames > 0 ? 3.0f : 1.0f;
    // At 10 units the wanted angle is atan(0.5), about 0.46 radians; the gentle period's factor of
    // 3 widens it to about 0.98. The view moves 7% of the way an update.
    fov = zoomSpeed.Get() * fov + (1.0f - zoomSpeed.Get()) * std::atan(k * zoomSize.Get() / dist);

    // The kick multiplies the swing already there, so a view at rest stays at rest. The next one
    // comes within 120 updates.
    if (crash.countdown < 1) {
        crash.countdown = i32(CameraRandom::Next(kicks) % 120);
        if (crash.gentleFrames <= 0) crash.shakeVelocity = crash.shakeVelocity * 3.0f;
    }
    f32 pull = accelDamp.Get();
    if (crash.gentleFrames > 0) {
        pull = accelGentleDamp.Get();
        --crash.gentleFrames;
    }
    // The gap between the wanted and the present direction feeds the velocity, which reaches the
    // view at the next update.
    crash.shakeVelocity = crash.shakeVelocity + (toSubject - forward) * pull;
    up = Unit(up + crash.shakeVelocity * accelToUp.Get());

    // The squared speed, capped, scales the jitter: at the cap of 0.2 the position moves at most
    // 0.02 along an axis. After a snap the velocity is zero and so is the jitter.
    const f32 v = std::min(Vec3::Dot(velocity, velocity), maxVel.Get());
    position = position + ShakeVec(posShake.Get()) * v;
    up = Unit(up + ShakeVec(dirShake.Get()) * v);
    forward = Unit(forward + ShakeVec(dirShake.Get()) * v);
    cutBlur = blurAmount.Get();
    lookAt = subject;
    lookAtValid = 1;
}

void CrashCamera::Update(Camera& camera) { camera.UpdateCrash(); }
