// Bike::ApplyControls: each game step the bike's control bytes reach its
// body through the traction control and the pit-lane and slow-zone
// limiters; gear requests and reverse are served and the inputs smoothed.
#include <algorithm>

#include "bike/bike_body.h"
#include "bike/bike_contact.h"
#include "bike/bike_machine.h"
#include "bike/bike_params.h"
#include "race/state/entrant.h"
#include "race/state/race_clock.h"

namespace bike_apply_controls {

// Over the limit (d above 0) the brake comes on and the throttle is shut;
// below it the throttle is eased as the speed nears the limit.
void Limit(f32 d, f32 sensitivity, i32* throttle, i32* brake) {
    if (d <= 0.0f) {
        const f32 share = sensitivity > 0.0f ? std::min(1.0f, -d / sensitivity) : 1.0f;
        *throttle = std::min(*throttle, i32(255.0f * share));
    } else {
        const f32 share = sensitivity > 0.0f ? std::min(1.0f, d / sensitivity) : 1.0f;
        *brake = std::min(255, std::max(*brake, i32(255.0f * share)));
        *throttle = 0;
    }
}

// A signed byte over -127..127 (-128 counts as -127).
f32 Signed(i8 byte) { return f32(byte == -128 ? -127 : byte) / 127.0f; }

}  // namespace bike_apply_controls

void BikeMachine::ApplyControls(BikeMachine* bike) {
    namespace bp = BikeParams;
    BikeBody* body = bike->body;
    if (!body) return;
    const Entrant* e = bike->entrant;
    if (bike->contact) bike->contact->collidesWithBodies = !(e && e->seeThrough) && !bike->noCollision ? 1 : 0;

    // Traction control: while the back wheel spins the allowed throttle
    // falls, at once towards the rider's own throttle; otherwise it returns.
    const i32 T = bike->throttle;
    i32& L = bike->tractionLevel;
    const i32 rate = bp::limits.tractionControlRate.value;
    if (bike->tractionFlags & 2u) {
        L -= rate;
        if (L > T) L = (L + T) / 2 - rate;
        L = std::max(L, i32(bp::limits.tractionControlMin.value));
    } else {
        L = std::min(L + i32(bp::limits.tractionControlReturn.value), 255);
    }
    i32 throttle = std::min(T, L);
    i32 brake = bike->brakeLever;

    const f32 sensitivity = bp::limits.pitlaneSpeedLimitSens.value;
    if (bike->inPitLane) {
        bike_apply_controls::Limit(bike->speed - bp::limits.pitlaneSpeedLimit.value, sensitivity, &throttle, &brake);
    }
    if (bike->slowZoneLimit != -1) {
        if (bike->slowZoneLimit == 0) bike->slowZoneLimit = i32(bp::limits.defaultSlowdownTopspeed.value);
        bike_apply_controls::Limit(bike->speed * 1.609f - f32(bike->slowZoneLimit), sensitivity, &throttle, &brake);
    }

    body->rawThrottle = f32(throttle) / 255.0f;
    body->rawBrakeLever = f32(brake) / 255.0f;
    body->rawSteer = -bike_apply_controls::Signed(bike->steer);
    body->rawRiderPosition = bike_apply_controls::Signed(bike->riderPosition);
    body->rawFrontBrake = f32(bike->frontBrake) / 255.0f;
    body->rawBackBrake = f32(bike->backBrake) / 255.0f;

    // Gears and reverse once the race clock runs.
    Gearbox& box = body->gearbox;
    if (RaceClock::frame >= 0) {
        if (bike->playerFlag && box.directionMode != Gearbox::kReverse) {
            if ((bike->requestFlags & kShiftUp) || box.directionMode == Gearbox::kUncoupled) {
                if (box.directionMode == Gearbox::kUncoupled) {
                    box.SetDirection(Gearbox::kForward);
                } else {
                    box.ShiftUp();
                }
            }
            if ((bike->requestFlags & kShiftDown) && box.directionMode == Gearbox::kForward && box.currentGear > 1) {
                box.ShiftDown();
            }
        }
        const f32 f = Vec3::Dot(body->velocity, body->contactForward);
        if (f < 0.1f && bike->brakeLever >= 129 && bike->previousBrakeLever < 129 &&
            box.directionMode != Gearbox::kReverse) {
            box.SetDirection(Gearbox::kReverse);
        } else if (f > -0.1f && bike->throttle != 0 && box.directionMode == Gearbox::kReverse) {
            box.SetDirection(Gearbox::kForward);
        }
    }

    body->UpdateControls(1.0f / 60.0f);

    // A re-tune asked from the console or a settings line: the first bike
    // takes the parameters as they stand.
    if (bp::switches.setupBike.Get() && bike->index == 0) {
        bp::switches.setupBike.SetFromText("0", false);
        body->Setup();
    }
}
