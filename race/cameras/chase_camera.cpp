// The chase cameras (kinds 0, 1, 2): behind and above the target bike,
// pulling back and widening with speed, loosening their hold on the bike's
// heading while a wheel locks or spins, and swinging round to watch the
// fall after a crash. The rear view (kind 10) looks back at the bike from
// in front of it.
#include <algorithm>
#include <cmath>

#include "bike/bike_body.h"
#include "core/tweak/tweak_kinds.h"
#include "race/state/camera.h"
#include "race/cameras.h"
#include "race/cameras/camera_collision.h"
#include "race/cameras/camera_random.h"
#include "race/cameras/camera_vars.h"
#include "racers/bike.h"
#include "race/state/race_clock.h"
#include "racers/rider.h"
#include "core/shell/game_flags.h"

namespace chase_camera {

struct ChaseVars {
    TweakFloat posFront, posUp, targetUp, lean, speedFront, speedUp;
};
ChaseVars g_vars[3] = {
    {{"camera/normal/1/pos_front", -3.5f, -5.0f, 0.0f},
     {"camera/normal/1/pos_up", 1.25f, 0.0f, 5.0f},
     {"camera/normal/1/target_up", 1.1f, 0.0f, 5.0f},
     {"camera/normal/1/lean", 0.55f, 0.0f, 2.0f},
     {"camera/normal/1/speed_front", 0.75f, -2.0f, 2.0f},
     {"camera/normal/1/speed_up", 1.0f, -2.0f, 2.0f}},
    {{"camera/normal/2/pos_front", -3.5f, -5.0f, 0.0f},
     {"camera/normal/2/pos_up", 1.25f, 0.0f, 5.0f},
     {"camera/normal/2/target_up", 1.1f, 0.0f, 5.0f},
     {"camera/normal/2/lean", 0.0f, 0.0f, 2.0f},
     {"camera/normal/2/speed_front", 0.5f, -2.0f, 2.0f},
     {"camera/normal/2/speed_up", 1.25f, -2.0f, 2.0f}},
    {{"camera/normal/3/pos_front", -4.9f, -5.0f, 0.0f},
     {"camera/normal/3/pos_up", 2.27f, 0.0f, 5.0f},
     {"camera/normal/3/target_up", 1.7f, 0.0f, 5.0f},
     {"camera/normal/3/lean", 0.4f, 0.0f, 2.0f},
     {"camera/normal/3/speed_front", 1.0f, -2.0f, 2.0f},
     {"camera/normal/3/speed_up", 0.25f, -2.0f, 2.0f}},
};

TweakFloat crashFront("camera/normal/crash_front", -3.0f, -5.0f, 0.0f);
TweakFloat crashUp("camera/normal/crash_up", 0.3f, 0.0f, 5.0f);
TweakFloat crashTarget("camera/normal/crash_target", 0.4f, 0.0f, 5.0f);
TweakFloat crashPosSpeed("camera/normal/crash_pos_speed", 40.0f, 1.0f, 1000.0f);
TweakFloat crashHeightSpeed("camera/normal/crash_height_speed", 60.0f, 1.0f, 1000.0f);
TweakFloat fovMinSpeed("camera/normal/fovtweak_minspeed", 0.6f, 0.0f, 2.0f);
TweakFloat fovMultiplier("camera/normal/fovtweak_multiplier", 1.3f, 0.0f, 10.0f);
TweakFloat horizSplitFov("camera/normal/horiz_split_fov", 0.333f, -1.0f, 1.0f);
TweakFloat vertSplitFov("camera/normal/vert_split_fov", -0.333f, -1.0f, 1.0f);
TweakFloat quadSplitFov("camera/normal/quad_split_fov", 0.2f, -1.0f, 1.0f);
TweakFloat maxSkidScale("camera/normal/max_skid_scale", 0.5f, 0.0f, 1.0f);
TweakFloat minSkidScale("camera/normal/min_skid_scale", 0.1f, 0.0f, 1.0f);
TweakFloat lockAmountScale("camera/normal/lock_amount_scale", 2.0f, 0.0f, 50.0f);
TweakFloat spinAmountScale("camera/normal/spin_amount_scale", 20.0f, 0.0f, 50.0f);
TweakFloat skidSmoothUp("camera/normal/skid_smooth_up", 0.05f, 0.0f, 1.0f);
TweakFloat skidSmoothDown("camera/normal/skid_smooth_down", 0.005f, 0.0f, 1.0f);
TweakFloat offsetBikeVel("camera/offset/bikevel", 2.0f, 0.0f, 10.0f);

}  // namespace chase_camera

namespace CameraVars {
TweakBool bikecamRandomSwitch("camera/bikecam/random_switch", false);
TweakInt bikecamSwitchTime("camera/bikecam/switch_time", 120, 0, 3600);
}  // namespace CameraVars

namespace chase_camera {

TweakFloat rearPosFront("camera/rear/pos_front", 2.0f, 0.0f, 5.0f);
TweakFloat rearPosUp("camera/rear/pos_up", 0.0f, -2.0f, 5.0f);
TweakFloat rearPosWorldUp("camera/rear/pos_worldup", 2.0f, 0.0f, 5.0f);
TweakFloat rearLookPitch("camera/rear/look_pitch", -0.4f, -1.0f, 0.0f);
TweakFloat rearLean("camera/rear/lean", 0.4f, 0.0f, 2.0f);

const Vec3 kWorldUp(0, 1, 0);
// The chase camera aims at the middle of the bike, this far behind its
// reference point (the front wheel's foot).
constexpr f32 kBikeMiddle = 1.4f;
// The look height rises with speed by this a unit of speed, at most kMaxLookLift.
constexpr f32 kLookLiftPerSpeed = 0.25f;
constexpr f32 kMaxLookLift = 0.5f;
constexpr f32 kLookLiftRate = 0.1f;
// After a fall the rear view keeps this distance from the bike.
constexpr f32 kRearFallDistance = 4.0f;
constexpr f32 kPi = 3.14159265f;
// The widest the chase view opens, at any speed and split.
constexpr f32 kMaxFov = 2.9f;

Vec3 Normalised(const Vec3& v) {
    Vec3 out;
    return Vec3::Normalize(out, v);
}

Vec3 Flat(const Vec3& v) { return Vec3(v.x, 0.0f, v.z); }

// The field of view of the smoothed speed: 1.15 at rest, widening towards
// 2.9 past the minimum speed.
f32 SpeedFov(f32 speed) {
    if (speed <= fovMinSpeed.Get()) return Camera::kDefaultFov;
    const f32 x = (speed - fovMinSpeed.Get()) * fovMultiplier.Get();
    return kMaxFov - 1.75f * std::exp(-x * x);
}

// How strongly the camera turns with the bike: the most while the wheels
// grip, the least while a wheel locks or spins or the bike slides.
f32 SkidFollow(const Bike& bike) {
    f32 lock = 0.0f, spin = 0.0f;
    bool sliding = false;
    if (const BikeBody* body = bike.body) {
        lock = std::max(body->wheels[0].lockAmount, body->wheels[1].lockAmount);
        spin = std::max(body->wheels[0].spinAmount, body->wheels[1].spinAmount);
        sliding = body->powerSliding != 0;
    }
    const f32 a = std::min(1.0f, lock * lockAmountScale.Get());
    const f32 b = std::min(1.0f, spin * spinAmountScale.Get());
    const f32 k = std::max(a, b);
    if (sliding) return minSkidScale.Get();
    return minSkidScale.Get() * k + (1.0f - k) * maxSkidScale.Get();
}

// The split-screen narrowing of the chase field of view.
f32 SplitFov() {
    const i32 views = Cameras::activeCount;
    if (views == 2) return Cameras::SideBySide() ? vertSplitFov.Get() : horizSplitFov.Get();
    if (views >= 3) return quadSplitFov.Get();
    return 0.0f;
}

f32 WrapAngle(f32 a) {
    while (a > kPi) a -= 2.0f * kPi;
    while (a < -kPi) a += 2.0f * kPi;
    return a;
}

// The eye's offset from the look point, turned about the vertical and
// stretched towards the wanted offset by the share k.
Vec3 FollowOffset(const Vec3& now, const Vec3& wanted, f32 k) {
    const f32 lengthNow = Vec3::Length(Flat(now)), lengthWanted = Vec3::Length(Flat(wanted));
    const f32 angleWanted = std::atan2(wanted.x, wanted.z);
    const f32 angleNow = lengthNow > 1e-4f ? std::atan2(now.x, now.z) : angleWanted;
    const f32 angle = angleNow + WrapAngle(angleWanted - angleNow) * k;
    const f32 length = lengthNow + (lengthWanted - lengthNow) * k;
    const f32 height = now.y + (wanted.y - now.y) * k;
    return Vec3(std::sin(angle) * length, height, std::cos(angle) * length);
}

}  // namespace chase_camera

void Camera::UpdateNormal() {
    using namespace chase_camera;
    Bike& bike = *target;
    ChaseCameraState& st = chase;
    const ChaseVars& v = g_vars[kind >= kChase1 && kind <= kChase3 ? kind : kChase1];
    const bool snapping = snap != 0;
    const bool fallen = bike.crashCount > 0;
    mode = fallen ? 1 : 0;

    const Vec3 flat = Normalised(Flat(bike.forward));
    if (flat != Vec3::zero) st.heading = flat;
    const Vec3 h = st.heading;

    Vec3 wantedEye, wantedLook, newUp;
    f32 lookRate = 0.0f, eyeRate = 0.0f;
    if (!fallen) {
        const f32 speed = Vec3::Length(bike.velocity);
        st.speed = snapping ? speed : 0.2f * speed + 0.8f * st.speed;
        const f32 distance = v.speedFront.Get() * st.speed + v.posFront.Get();
        const f32 height = v.speedUp.Get() * st.speed + v.posUp.Get();
        const Vec3 bikePoint = bike.position - bike.forward * kBikeMiddle;
        const f32 lift = std::min(kMaxLookLift, kLookLiftPerSpeed * st.speed);
        st.lookLift = snapping ? lift : st.lookLift + (lift - st.lookLift) * kLookLiftRate;
        wantedEye = bikePoint + h * distance + kWorldUp * height;
        wantedLook = bikePoint + kWorldUp * (v.targetUp.Get() + st.lookLift);
        newUp = Normalised(bike.up * v.lean.Get() + kWorldUp * (1.0f - v.lean.Get()));
        const f32 follow = SkidFollow(bike);
        if (snapping) {
            st.follow = follow;
        } else {
            const f32 rate = follow < st.follow ? skidSmoothUp.Get() : skidSmoothDown.Get();
            st.follow += (follow - st.follow) * rate;
        }
    } else {
        if (bike.crashCount == 1 || snapping) {
            st.dropLift = (CameraRandom::Next(CameraRandom::chase) & 0xFF) > 128 ? 1 : 0;
            st.watchRider = (CameraRandom::Next(CameraRandom::chase) & 0xFF) > 128 ? 1 : 0;
            st.riderWeight = st.watchRider ? 1.0f : 0.0f;
        }
        st.speed = snapping ? 0.0f : st.speed * 0.9f;
        const Vec3 pivot = bike.position + bike.up * CameraVars::offsetBikeUp.Get() +
                           bike.forward * CameraVars::offsetBikeFront.Get();
        const Vec3 rider = bike.rider ? bike.rider->rootSmoothed : pivot;
        wantedLook = rider * st.riderWeight + pivot * (1.0f - st.riderWeight) + kWorldUp * crashTarget.Get();
        const f32 count = f32(bike.crashCount);
        const f32 t = std::min(1.0f, count / crashHeightSpeed.Get());
        const f32 lift = st.dropLift ? 0.0f : 1.0f - (1.0f - t) * (1.0f - t);
        const f32 ridingHeight = v.speedUp.Get() * st.speed + v.posUp.Get();
        const f32 height = ridingHeight + (crashUp.Get() - ridingHeight) * lift;
        const f32 u = std::min(1.0f, count / crashPosSpeed.Get());
        const f32 eased = u < 0.5f ? 2.0f * u * u : 1.0f - 2.0f * (1.0f - u) * (1.0f - u);
        eyeRate = (1.0f - eased) * 0.5f + eased * 0.1f;
        lookRate = (1.0f - eased) * 0.5f + eased * 0.05f;
        // The eye keeps its bearing from the pivot.
        Vec3 bearing = Normalised(Flat(position - pivot));
        if (bearing == Vec3::zero) bearing = -h;
        wantedEye = pivot + bearing * -crashFront.Get();
        wantedEye.y = bike.position.y + height;
        newUp = kWorldUp;
    }

    const f32 newFov = std::min(SpeedFov(st.speed) - SplitFov(), kMaxFov);
    CameraCollision::Avoid(*this, wantedEye, mode);

    if (snapping) {
        position = wantedEye;
        up = newUp;
        fov = newFov;
        st.lookPoint = wantedLook;
    } else {
        fov = 0.3f * newFov + 0.7f * fov;
        up = Normalised(up * 0.9f + newUp * 0.1f);
        // The look point rides with the bike, riding or fallen, then goes
        // to its place: left to trail behind a fallen bike that slides on at
        // speed, it would fall behind the eye and the view would turn to the
        // sky or the ground.
        const Vec3 offset = position - st.lookPoint;
        st.lookPoint = st.lookPoint + bike.velocity;
        if (!fallen) {
            // It springs to its place; the eye keeps its offset from it,
            // turned with the bike's heading.
            st.lookPoint = st.lookPoint + (wantedLook - st.lookPoint) * st.follow;
            position = st.lookPoint + FollowOffset(offset, wantedEye - wantedLook, st.follow);
        } else {
            // It eases to its place, and the eye to its own.
            st.lookPoint = st.lookPoint + (wantedLook - st.lookPoint) * lookRate;
            position = position + (wantedEye - position) * eyeRate;
        }
    }
    CameraCollision::Avoid(*this, position, mode);

    const Vec3 look = Normalised(st.lookPoint - position);
    if (look != Vec3::zero) forward = look;
    lookAt = st.lookPoint;
    lookAtValid = 1;
}

void Camera::UpdateRear() {
    using namespace chase_camera;
    const Bike& bike = *target;
    mode = 0;
    if (bike.crashCount <= 0) {
        position = bike.position + bike.forward * rearPosFront.Get() + bike.up * rearPosUp.Get() +
                   kWorldUp * rearPosWorldUp.Get();
        const Vec3 back = Normalised(Vec3(-bike.forward.x, rearLookPitch.Get(), -bike.forward.z));
        if (back != Vec3::zero) forward = back;
        up = Normalised(kWorldUp + bike.up * rearLean.Get());
        CameraCollision::Avoid(*this, position, 0);
    } else {
        // After a fall: the same bearing from the bike, watching it.
        Vec3 bearing = Normalised(position - bike.position);
        if (bearing == Vec3::zero) bearing = Normalised(bike.forward + kWorldUp);
        position = bike.position + bearing * kRearFallDistance;
        CameraCollision::Avoid(*this, position, 0);
        const Vec3 look = Normalised(bike.position - position);
        if (look != Vec3::zero) forward = look;
        up = kWorldUp;
    }
    fov = kDefaultFov;
}

void Camera::OnBikeRandomSwitch() {
    using namespace chase_camera;
    const bool finished = Bike::IsPastLapLimit(target) && !(Game::flags & CameraVars::kFlagReplayPlayback);
    if (!CameraVars::bikecamRandomSwitch.Get() && !finished) return;
    // A switch time of 0 never switches.
    const i32 period = CameraVars::bikecamSwitchTime.Get();
    if (period <= 0 || RaceClock::frame % period != 0) return;
    const i32 r = i32(CameraRandom::Next(CameraRandom::switching) % 700u) / 100;
    requestedKind = r < 6 ? kOnBike1 + r : kCrash;
}
