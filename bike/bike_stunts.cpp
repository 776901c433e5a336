// The grounded bike step's last part: wheelies and stoppies with the
// rider's weight shift, and the gearbox's hold.
#include <cmath>

#include "bike/bike_body.h"
#include "bike/bike_handling.h"
#include "bike/bike_params.h"
#include "bike/grounded_step.h"
#include "race/state/race_clock.h"

namespace bike_stunts {

// The angular momentum about the axis reduced by the share of itself.
void DampAbout(RigidBody& body, const Vec3& axis, f32 share) {
    const f32 along = Vec3::Dot(body.angularMomentum, axis);
    body.angularMomentum = body.angularMomentum - axis * (along * share);
}

// v / speed below the speed, 1 above it (and with no speed).
f32 FadeIn(f32 v, f32 speed) { return speed > 0.0f && v < speed ? v / speed : 1.0f; }

}  // namespace bike_stunts

void BikeBody::Stunts(GroundedStep& g) {
    namespace bp = BikeParams;
    namespace bh = BikeHandling;
    const Wheel& front = wheels[kFront];
    const Wheel& back = wheels[kBack];
    const Vec3 bodySide = rotation.Row(0), bodyUp = rotation.Row(1), bodyForward = rotation.Row(2);
    const f32 gripSquared = grip * grip;

    // Both need the bike nearly upright.
    const f32 u = std::fabs(bodySide.y);
    const f32 maxLean = bh::step.wheelieMaxLean.value;
    if (u < maxLean) {
        const f32 U = 1.0f - u / maxLean;
        if (back.inContact && !back.spinning) {
            if (!front.inContact) {
                const f32 W = std::fmax(0.0f, std::fmin(1.0f, 2.0f * throttle) -
                                                  (bp::stunts.wheelieDrageffect.value * surfaceDrag + backBrake));
                bike_stunts::DampAbout(*this, contactLateral, bp::stunts.wheelieDamping.value * (U + 1.0f) * W * 0.5f);
            }
            // The engine lifts the front by itself when it pulls hard.
            const f32 maxRevs = engine.MaxRevs();
            const f32 ratio = gearbox.Ratio(gearbox.currentGear);
            const f32 D = bh::SafeDivide(g.r, maxRevs) < g.a
                              ? engine.torque.Evaluate(engine.revs) * gearbox.clutch * gearbox.finalDrive * ratio * g.a
                              : 0.0f;
            if (D > wheelieTorque && riderPosition < 0.05f) {
                const f32 k = U * std::fmax(0.0f, 1.0f - 5.0f * (1.0f - Vec3::Dot(contactForward, bodyForward))) *
                              std::fmax(0.0f, 1.0f - 2.0f * (1.0f - Vec3::Dot(contactLateral, bodySide))) *
                              bike_stunts::FadeIn(g.v, backTiltModifierMinSpeed);
                torque = torque + contactLateral * ((1.0f - u) * -(D - wheelieTorque) * wheelieAutoAmount * k * gripSquared);
            }
            wheelieTorque += (D - wheelieTorque) * wheelieAutoTorqueDamping;

            // The rider's weight back lifts the front too; the surface's drag
            // holds it down.
            const i32 gear = gearbox.currentGear;
            const f32 gearTilt = gear >= 0 && gear < kBackTiltGears ? backTilt[gear] : 0.0f;
            const f32 T = std::fmin(0.0f, Vec3::Dot(contactNormal, bodyUp) * gearTilt * riderPosition *
                                                  bike_stunts::FadeIn(g.v, backTiltModifierMinSpeed) -
                                              bike_stunts::FadeIn(g.v, backTiltDefaultMinSpeed) * backTiltDefault);
            const f32 held = std::fmax(0.0f, 1.0f - bp::stunts.wheelieDrageffect.value * surfaceDrag);
            torque = torque + contactLateral * ((1.0f - u) * T * (throttle - backBrake) * U * gripSquared * held);
        } else if (front.inContact && !back.inContact) {
            const f32 W = std::fmin(1.0f, 2.0f * frontBrake) * std::fmin(1.0f, Vec3::Dot(velocity, contactForward));
            const f32 y = std::fmax(0.0f, W - bp::stunts.endoDrageffect.value * (surfaceDrag - 1.0f));
            bike_stunts::DampAbout(*this, contactLateral, bp::stunts.endoDamping.value * (y + 1.0f) * U * 0.5f);
            const f32 F = std::fmin(0.0f, -(frontTiltModifier * riderPosition + frontTiltDefault)) *
                          std::fmax(0.0f, 1.0f - 5.0f * u);
            const f32 held = std::fmax(0.0f, 1.0f - bp::stunts.endoDrageffect.value * surfaceDrag);
            torque = torque + contactLateral * (F * grip * held);
        }
    }

    // No automatic gear change leant over off the throttle, or before the
    // start.
    const bool leantOff = throttle < gearMinAcc && std::fabs(leanAngle) > gearMaxAngle;
    const bool beforeStart = RaceClock::frame < 0 && RaceClock::phase != 1;
    gearbox.hold = leantOff || beforeStart ? 1 : 0;
}
