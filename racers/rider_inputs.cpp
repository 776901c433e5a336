// Which bike and body fields the rider's states read. A bike without a body
// (a bike being built, or a test's bare bike) gives its own fields and
// zeros for the body's.
#include <cmath>

#include "bike/bike_body.h"
#include "racers/bike.h"
#include "racers/rider.h"

namespace {
// The look-back button of the bike's control state (held).
constexpr u32 kRiderLookBackButton = PadButton::kAction12;
}  // namespace

void RiderInputs::FromBike(const Bike* bike, RiderInputs* out) {
    RiderInputs in;
    in.steer = bike->steer;
    in.brake = bike->brakeLever;
    in.throttle = bike->throttle;
    in.extra[0] = bike->frontBrake;
    in.extra[1] = bike->backBrake;
    in.speed = bike->speed;
    in.tilt = f32(bike->riderPosition) / 127.0f;
    in.collision = bike->collisionStrength;
    in.wheelie = bike->wheelie;
    in.endo = bike->stoppie;
    in.go = bike->go;
    in.fallen = bike->crashCount > 0 ? 1 : 0;
    in.velocity = bike->velocity;
    in.lookHeld = (bike->controls.buttons & kRiderLookBackButton) ? 1 : 0;
    in.lookPressed = (bike->controls.buttons & ~bike->previousControls.buttons & kRiderLookBackButton) ? 1 : 0;
    if (const BikeBody* body = bike->body) {
        in.lean = body->leanAngle;
        in.tilt = body->riderPosition;
        in.wobble = body->wobble;
        in.slide = body->slideLevel;
        in.angular = body->localAngularVelocity;
        // The bike's own velocity field is not kept: the body's, a step's worth.
        in.velocity = body->velocity * (1.0f / 60.0f);
        // Turn rates in degrees a second: the body's yaw for the donut, its
        // sudden yaw and roll for the fake crashes' steering and lean shocks.
        in.yaw = body->localAngularVelocity.y * BikeBody::kDegrees;
        in.steerShock = std::fabs(body->localAngularVelocity.y);
        in.leanShock = std::fabs(body->localAngularVelocity.z);
        // A burnout as the body makes one: the throttle with the back wheel
        // spinning, the front brake in first gear.
        in.donut[0] = body->wheels[BikeBody::kBack].spinning ? body->throttle : 0.0f;
        in.donut[1] = body->gearbox.currentGear == 1 ? body->frontBrake : 0.0f;
        in.fallen = body->crashed ? 1 : in.fallen;
        in.fallKind = body->crashKind;
        in.gear = body->gearbox.currentGear;
        in.targetGear = body->gearbox.targetGear;
        in.shifting = in.gear != in.targetGear ? 1 : 0;
        in.reverse = body->gearbox.currentGear == 0 && body->ForwardSpeed() < 0.0f ? 1 : 0;
    }
    *out = in;
}

bool RiderInputs::Fallen(const Bike* bike) {
    if (bike->body && bike->body->crashed) return true;
    return bike->crashCount > 0;
}
