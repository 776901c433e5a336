// The cockpit views (kinds 3 and 4): the eye at the rider's head in the
// bike's frame, swaying with steering and the rider's weight, lifted in a
// wheelie, widening with speed. Kind 3 reads "camera/cockpit/1/", kind 4
// "camera/cockpit/2/" (whose field of view is "camera/cockpit/2.fov").
#include <algorithm>
#include <cmath>

#include "bike/bike_body.h"
#include "core/tweak/tweak_kinds.h"
#include "race/state/camera.h"
#include "race/cameras/camera_kinds.h"
#include "race/cameras.h"
#include "racers/bike.h"

namespace cockpit_camera {

// Places the eye and view for both cockpit kinds from one routine, with a set of tweaks for each.
// An update works out the wanted sway and wheelie lift, eases the stored values towards them, and
// places the eye in the bike's axes. It then builds the view direction, an up vector square to it,
// and the field of view. The offset, lift and field of view carry over between updates, so a
// camera that has just jumped must have snap set or it drifts in from its old values.
struct CockpitVars {
    TweakFloat x, y, z;
    TweakBool moveWithRider;
    TweakFloat turnX, turnY, leanY, leanZ;
    TweakFloat clampX, clampY, clampZ;
    TweakFloat offsetDamping;
    TweakFloat wheelieShift, wheelieDamping, wheelieLookForwards;
    TweakFloat upness;
    TweakFloat fov;
};
// The values are matched to the fields by position, so a field moved or added in CockpitVars must
// be moved or added in both sets here.
CockpitVars g_vars[2] = {
    {{"camera/cockpit/1/x", 0.0f, -1.0f, 1.0f},
     {"camera/cockpit/1/y", 1.1718f, -1.0f, 2.0f},
     {"camera/cockpit/1/z", -0.6037f, -2.0f, 1.0f},
     {"camera/cockpit/1/move_with_rider", true},
     {"camera/cockpit/1/turn_x", -0.5632f, -1.0f, 1.0f},
     {"camera/cockpit/1/turn_y", -0.0399f, -1.0f, 1.0f},
     {"camera/cockpit/1/lean_y", -0.05f, -1.0f, 1.0f},
     {"camera/cockpit/1/lean_z", 0.1f, -1.0f, 1.0f},
     {"camera/cockpit/1/offset_clamp_x", 0.075f, 0.0f, 1.0f},
     {"camera/cockpit/1/offset_clamp_y", 0.0632f, 0.0f, 1.0f},
     {"camera/cockpit/1/offset_clamp_z", 1.0f, 0.0f, 1.0f},
     {"camera/cockpit/1/offset_damping", 0.98f, 0.0f, 1.0f},
     {"camera/cockpit/1/wheelie_shift", 0.7f, 0.0f, 3.0f},
     {"camera/cockpit/1/wheelie_damping", 0.8f, 0.0f, 1.0f},
     {"camera/cockpit/1/wheelie_look_forwards", 0.6f, 0.0f, 1.0f},
     {"camera/cockpit/1/upness", 0.5f, 0.0f, 1.0f},
     {"camera/cockpit/1/fov", 1.25f, 0.1f, 3.2f}},
    {{"camera/cockpit/2/x", 0.0f, -1.0f, 1.0f},
     {"camera/cockpit/2/y", 1.15f, -1.0f, 2.0f},
     {"camera/cockpit/2/z", -0.6f, -2.0f, 1.0f},
     {"camera/cockpit/2/move_with_rider", true},
     {"camera/cockpit/2/turn_x", 0.05f, -1.0f, 1.0f},
     {"camera/cockpit/2/turn_y", -0.01f, -1.0f, 1.0f},
     {"camera/cockpit/2/lean_y", -0.05f, -1.0f, 1.0f},
     {"camera/cockpit/2/lean_z", 0.1f, -1.0f, 1.0f},
     {"camera/cockpit/2/offset_clamp_x", 1.0f, 0.0f, 1.0f},
     {"camera/cockpit/2/offset_clamp_y", 1.0f, 0.0f, 1.0f},
     {"camera/cockpit/2/offset_clamp_z", 1.0f, 0.0f, 1.0f},
     {"camera/cockpit/2/offset_damping", 0.9f, 0.0f, 1.0f},
     {"camera/cockpit/2/wheelie_shift", 0.6741f, 0.0f, 3.0f},
     {"camera/cockpit/2/wheelie_damping", 0.8972f, 0.0f, 1.0f},
     {"camera/cockpit/2/wheelie_look_forwards", 0.4494f, 0.0f, 1.0f},
     {"camera/cockpit/2/upness", 0.0f, 0.0f, 1.0f},
     {"camera/cockpit/2.fov", 1.35f, 0.1f, 3.2f}},
};

// Measured in the bike's own velocity units, a distance per step, unlike kFullSwaySpeed: 0.8 a
// step is 48 metres a second.
TweakFloat fovMinSpeed("camera/cockpit/fovtweak_minspeed", 0.8f, 0.0f, 2.0f);
TweakFloat fovMultiplier("camera/cockpit/fovtweak_multiplier", 1.2f, 0.0f, 10.0f);
TweakFloat horizSplitFov("camera/cockpit/horiz_split_fov", 0.2f, -1.0f, 1.0f);
TweakFloat vertSplitFov("camera/cockpit/vert_split_fov", 0.0f, -1.0f, 1.0f);

// The speed (metres a second) at which steering sways the eye fully.
constexpr f32 kFullSwaySpeed = 45.0f;
// Turns a velocity per step into one per second: 0.75 a step is 45 metres a second.
constexpr f32 kStepsPerSecond = 60.0f;

Vec3 Normalised(const Vec3& v) {
    Vec3 out;
    // Callers compare the result with Vec3::zero and keep the old direction when there is none.
    return Vec3::Normalize(out, v);
}

// The limit must not be negative, or the bounds given to std::clamp would cross.
f32 Clamp(f32 v, f32 limit) { return std::clamp(v, -limit, limit); }

// The ground normal under the wheel whose normal stands up more (the
// front's on a tie); straight up without a body.
Vec3 GroundNormal(const Bike& bike) {
    const BikeBody* body = bike.body;
    if (!body) return Vec3(0, 1, 0);
    const Vec3& front = body->wheels[0].contactNormal;
    const Vec3& back = body->wheels[1].contactNormal;
    const Vec3& n = back.y > front.y ? back : front;
    // With no usable normal from either wheel, the bike's pitch is measured against the vertical
    // instead.
    return n == Vec3::zero ? Vec3(0, 1, 0) : n;
}

}  // namespace cockpit_camera

void Camera::UpdateCockpit() {
    using namespace cockpit_camera;
    const Bike& bike = *target;
    // Any kind but kCockpit2 uses the first set.
    const CockpitVars& v = g_vars[kind == kCockpit2 ? 1 : 0];
    const bool snapping = snap != 0;

    // The sway from steering (full only at speed) and the rider's weight.
    f32 k = 0.0f, l = 0.0f;
    if (v.moveWithRider.Get()) {
        const f32 speed = Vec3::Length(bike.velocity) * kStepsPerSecond;
        // Steering of 127 is full lock: at 22.5 metres a second it gives k = 0.5. In the first set
        // turn_x then asks for -0.28, which the clamp cuts to -0.075.
        k = std::min(speed / kFullSwaySpeed, 1.0f) * f32(bike.steer) / 127.0f;
        l = f32(bike.riderPosition) / 254.0f;
    }
    // Sideways sway follows the sign of the steering, but the height uses k squared, so left and
    // right turns move the eye up or down alike.
    const Vec3 sway(Clamp(v.turnX.Get() * k, v.clampX.Get()),
                    Clamp(v.turnY.Get() * k * k + v.leanY.Get() * l, v.clampY.Get()),
                    Clamp(v.leanZ.Get() * l, v.clampZ.Get()));

    // The wheelie: the eye rises while the bike points up off the ground.
    const Vec3 n = GroundNormal(bike);
    // For unit vectors this is the sine of the angle between the bike and the ground. Nose up by
    // 30 degrees gives 0.5, a rise of 0.35 with a shift of 0.7; nose down gives none.
    const f32 w = Vec3::Dot(n, bike.forward);
    const Vec3 lift(0.0f, w > 0.0f ? v.wheelieShift.Get() * w : 0.0f, 0.0f);

    if (snapping) {
        cockpit.offset = sway;
        cockpit.lift = lift;
    } else {
        // The damping is the share of the old value kept at each update: 0.98 closes 2 percent of
        // the gap, about 34 updates to halve it, so 1 would freeze the value.
        const f32 od = v.offsetDamping.Get(), wd = v.wheelieDamping.Get();
        cockpit.offset = sway * (1.0f - od) + cockpit.offset * od;
        cockpit.lift = lift * (1.0f - wd) + cockpit.lift * wd;
    }

    Vec3 right;
    Vec3::Cross(right, bike.up, bike.forward);
    const Vec3 p = Vec3(v.x.Get(), v.y.Get(), v.z.Get()) + cockpit.offset;
    // The offset turns with the bike, but the lift is added in world axes and so stays vertical
    // when the bike leans.
    position = bike.position + right * p.x + bike.up * p.y + bike.forward * p.z + cockpit.lift;

    const f32 upness = v.upness.Get();
    // An upness of 0 rolls the horizon fully with the bike and 1 keeps it level.
    Vec3 newUp = Vec3(0, 1, 0) * upness + bike.up * (1.0f - upness);
    Vec3 groundForward;
    // Gives the bike's heading laid along the ground, with the wheelie's pitch taken out.
    Vec3::Cross(groundForward, Normalised(right), n);
    groundForward = Normalised(groundForward);
    const f32 lookForwards = v.wheelieLookForwards.Get();
    // Blending in the ground heading keeps the road in sight during a wheelie: with 0.6, a bike
    // pitched up 30 degrees gives a view pitched up about 12.
    const Vec3 view = Normalised(groundForward * lookForwards + bike.forward * (1.0f - lookForwards));
    if (view != Vec3::zero) forward = view;
    Vec3 side;
    // The two cross products remove the part of newUp along forward, leaving it square to the
    // view. If the two are parallel the result is zero and the old up is kept.
    Vec3::Cross(side, newUp, forward);
    Vec3::Cross(newUp, forward, side);
    newUp = Normalised(newUp);
    if (newUp != Vec3::zero) up = newUp;

    // Wider with speed; split two ways, narrowed by the split's share.
    const f32 e = Vec3::Length(bike.velocity) - fovMinSpeed.Get();
    f32 f = v.fov.Get();
    // Grows with the square of the excess speed, so it starts smoothly: at 1.3 a step the excess
    // is 0.5, and 0.6 squared adds 0.36.
    if (e > 0.0f) f += (e * fovMultiplier.Get()) * (e * fovMultiplier.Get());
    // Three or four views keep the full angle, since each has the shape of the whole screen.
    if (Cameras::activeCount == 2) f -= Cameras::SideBySide() ? vertSplitFov.Get() : horizSplitFov.Get();
    // Moves 30 percent of the way at each update, which hides sudden changes of speed.
    fov = snapping ? f : 0.3f * f + 0.7f * fov;
}

// Serves both cockpit kinds, as UpdateCockpit picks the tweak set from the camera itself; the
// camera must have a target.
void CockpitCamera::Update(Camera& camera) { camera.UpdateCockpit(); }
