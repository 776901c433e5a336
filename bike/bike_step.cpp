// BikeBody::Step: gravity, the grounded dynamics and the slow-zone limiter;
// and the first parts of the grounded step: the lean the rider seeks, falls
// and the torque that rolls the bike towards its lean.
#include <cmath>

#include "bike/bike_body.h"
#include "bike/bike_handling.h"
#include "bike/bike_machine.h"
#include "bike/bike_params.h"
#include "bike/grounded_step.h"

namespace bike_step {

f32 Clamp(f32 v, f32 low, f32 high) { return v < low ? low : (v > high ? high : v); }

// The body's angular damping for this sub-step. Whether the damping acts
// per axis stays as the body's description decided it at set-up: with
// equal values there (as our bikes have), only the first value counts and
// it damps the spin about every axis.
void SetAngularDamping(RigidBody& body, f32 x, f32 y, f32 z) { body.angularDamping = Vec3(x, y, z); }

}  // namespace bike_step

void BikeBody::Step(f32 dt) {
    if (sleepState == kAsleep) return;
    if (contactCount == 0) {
        // In the air only gravity acts, and the body's spin is damped hard
        // (not at all once crashed).
        force = force + Physics::gravity * (xAirGravScale * mass);
        const f32 d = crashed ? 0.0f : 1.0f;
        bike_step::SetAngularDamping(*this, d, d, d);
    } else {
        // On the ground the first value damps: the pitch alone, or every
        // axis when the description's values were equal.
        force = force + Physics::gravity * (gravScale * mass);
        bike_step::SetAngularDamping(*this, crashed ? 0.0f : 0.8f, 0.0f, 0.0f);
        SimulateGrounded(dt);
    }
    // A slow zone stops the bike hard, as if it hit a soft wall one metre
    // below its centre of mass.
    if (owner && owner->slowZoneLimit != -1 && speed * 3.6f - f32(owner->slowZoneLimit) > 0.0f) {
        const Vec3 stop = velocity * -mass;
        force = force + stop;
        Vec3 moment;
        Vec3::Cross(moment, Vec3(0.0f, -1.0f, 0.0f), stop);
        torque = torque + moment;
    }
}

void BikeBody::SimulateGrounded(f32 dt) {
    GroundedStep g;
    g.dt = dt;
    g.a = std::fmax(0.0f, throttle - 5.0f * backBrake);
    g.b = std::fmax(frontBrake, backBrake);
    g.v = ForwardSpeed();
    g.s = g.v * kCurveSpeed;
    g.crashedBefore = crashed != 0;
    if (crashed) {
        for (Wheel& w : wheels) {
            w.locked = 0;
            w.lockAmount = 0.0f;
            w.spin *= 0.8f;
        }
        wheels[kBack].spinning = 0;
        wheels[kBack].spinAmount = 0.0f;
        engine.SetRevs(0.0f);
        return;
    }
    SteerAndLean(g);
    LeanTorque(g);
    EngineAndDrive(g);
    BrakesAndDrag(g);
    TurnForces(g);
    BackWheelSpin(g);
    WheelLocks(g);
    GripCircle(g);
    ApplyTyreForces(g);
    Stunts(g);
}

void BikeBody::SteerAndLean(GroundedStep& g) {
    namespace bp = BikeParams;
    const Wheel& back = wheels[kBack];
    const Wheel& front = wheels[kFront];
    leanAngle = -std::asin(bike_step::Clamp(rotation.Row(0).y, -1.0f, 1.0f)) * kDegrees;
    const f32 absLean = std::fabs(leanAngle);

    // The lean itself pulls the steering its way a little.
    const f32 c = bike_step::Clamp(leanAngle * steerBias * (1.0f / 60.0f), -0.9f, 0.9f);
    const f32 k = steer >= 0.0f ? c + steer * (1.0f - c) : c + steer * (c + 1.0f);

    const bool reverse = gearbox.directionMode == Gearbox::kReverse;
    f32 L = reverse ? 0.0f : leanAngleCurve.Evaluate(g.s);
    if (back.spinning) L = std::fmax(L, back.spinAmount * leanAngleCurve.scale * 0.5f);
    targetLean = L * k;
    if (grip < 1.0f) targetLean *= 1.0f + (1.0f - grip) * leanFrictionScale;
    if (!back.spinning) {
        if (g.b > 0.0f) targetLean += brakeLeanCurve.Evaluate(g.s) * L * k * g.b;
        if (g.a > 0.0f) {
            if (g.a <= throttleMemory) {
                throttleMemory = g.a;
            } else {
                targetLean += (g.a - throttleMemory) * throttleLeanCurve.Evaluate(g.s) * L * k;
                throttleMemory += leanAccRate;
            }
        }
    }
    targetLean = bike_step::Clamp(targetLean, -leanAngleMax, leanAngleMax);

    // A locked front wheel takes the lean out of the rider's hands.
    if (front.locked) {
        targetLean += (leanAngle - targetLean) * front.lockAmount * frontLockedLeanAbilityLoss;
        if (absLean > frontLockedMaxLean) TryCrash(kCrashFall);
    }

    // Leaning past what the speed holds, the bike falls over.
    if (reverse) {
        fallSide = 0;
    } else {
        const f32 w = back.spin * back.radius * kCurveSpeed;
        const f32 x = std::fmax(w, speed);
        if (absLean <= crashAngleCurve.Evaluate(x)) {
            fallSide = 0;
        } else {
            const f32 f = std::fmin((absLean - crashAngleCurve.Evaluate(w)) * 0.2f, 1.0f);
            const bp::HandlingVars& h = bp::handling;
            f32 fallTarget;
            if (leanAngle > 0.0f) {
                fallTarget = leanAngle + h.fallSteerrecover.value * std::fmin(steer, 0.0f) + h.fallDroprate.value;
                fallSide = 1;
            } else {
                fallTarget = leanAngle - h.fallDroprate.value + h.fallSteerrecover.value * std::fmax(steer, 0.0f);
                fallSide = -1;
            }
            const f32 stop = h.fallStopangle.value;
            targetLean = bike_step::Clamp((1.0f - f) * targetLean + f * fallTarget, -stop, stop);
            if (absLean > h.fallCrashangle.value) TryCrash(kCrashFall);
        }
    }

    // A burnout at a standstill leant over too far goes down.
    if (back.spinning && g.s < 10.0f) {
        const BikeHandling::StepVars& st = BikeHandling::step;
        if (absLean > st.donutLeanCrashBase.value - (1.0f - wheelFriction[kBack]) * st.donutLeanCrashFactor.value) {
            TryCrash(kCrashFall);
        }
    }
}

void BikeBody::LeanTorque(GroundedStep& g) {
    const Wheel& front = wheels[kFront];
    f32 T = (leanAngle - targetLean) * leanRateCurve.Evaluate(g.s);
    if (g.b > 0.0f) T *= g.b * leanRateBrakeScale + 1.0f;
    if (g.a > 0.0f) T *= std::fabs(targetLean) > std::fabs(leanAngle) ? 1.0f + g.a * leanRateAccScale
                                                                       : 1.0f - g.a * leanRateAccScale;
    // Pitched up or down (a wheelie or a stoppie) the bike steers less.
    const Vec3 bodyForward = rotation.Row(2);
    const f32 d = std::fabs(Vec3::Dot(bodyForward, contactNormal));
    if (d > 1.0f - stuntSteerAdjust) T *= 1.0f - (d - (1.0f - stuntSteerAdjust)) * stuntSteerAdjust;
    f32 D = Vec3::Dot(angularVelocity, contactForward) * leanRateDamping;
    if (front.locked) {
        T *= 1.0f - lockLeanTorqueLossScale * front.lockAmount;
        D *= 1.0f - lockLeanDampingLossScale * front.lockAmount;
    }
    const f32 gripShare = 1.0f - (1.0f - grip) * leanRateFrictionScale;
    torque = torque + contactForward * ((T - D) * gripShare * gripShare);

    // Where the tyre forces act: lower as the bike leans and pitches.
    const f32 lower = (1.0f - std::fabs(leanAngle) * (1.0f / 120.0f)) * std::fabs(Vec3::Dot(bodyForward, contactForward));
    g.frontHeight = lower * frontForcePoint;
    g.backHeight = lower * backForcePoint;
}
