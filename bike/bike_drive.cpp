// The grounded bike step's longitudinal forces: the engine's revs, drive
// and engine braking through the gearbox, reverse, the brakes, and the air
// and rolling drag with the slipstream's boost.
#include <cmath>

#include "bike/bike_body.h"
#include "bike/bike_handling.h"
#include "bike/bike_params.h"
#include "bike/grounded_step.h"

namespace bike_drive {

constexpr f32 kRevsPerUnit = 9.549296f;

// Forces fade out below the creep speed.
f32 CreepScale(f32 v) {
    const f32 speed = std::fabs(v);
    return speed < BikeBody::kCreepSpeed ? speed / BikeBody::kCreepSpeed : 1.0f;
}

}  // namespace bike_drive

void BikeBody::EngineAndDrive(GroundedStep& g) {
    namespace bh = BikeHandling;
    const Wheel& back = wheels[kBack];
    const i32 gear = gearbox.currentGear;
    const f32 ratio = gearbox.Ratio(gear);
    const f32 maxRevs = engine.MaxRevs();
    const i32 direction = gearbox.directionMode;

    // The revs the road gives, and what a spinning or locked back wheel
    // makes of them.
    wheelRevs = ratio * gearbox.finalDrive * g.v * bike_drive::kRevsPerUnit;
    f32 r = wheelRevs;
    if (back.spinning) r = wheelRevs + (maxRevs * spinRevScale - wheelRevs) * back.spinAmount;
    if (back.locked) r -= r * back.lockAmount;
    r = std::fmax(r, 0.0f);
    if (direction == Gearbox::kUncoupled) r = maxRevs * throttle;
    if (direction == Gearbox::kReverse) r = 0.0f;
    engine.SetRevs(r);
    g.r = r;

    if (direction == Gearbox::kReverse) {
        const f32 R = brakeLever - std::fmax(frontBrake + backBrake, throttle) >= 0.5f ? 1.0f : 0.0f;
        g.Fb = -(reverseSpeed * kMetresPerSecond + std::fmin(g.v, 0.0f)) * reverseForce * R;
        g.Ff = 0.0f;
        if (g.v < 0.0f) {
            const f32 hold = (1.0f - R) * BikeParams::handling.reverseBrakeforce.value;
            g.Ff = g.v > -kCreepSpeed ? -(g.v / kCreepSpeed) * hold : hold;
        }
        return;
    }

    // Rolling backwards in a forward gear, the front holds the bike.
    if (g.v < 0.0f) g.Ff = 10.0f * bike_drive::CreepScale(g.v);
    if (back.airTime >= 0.1f) return;

    const f32 revShare = bh::SafeDivide(r, maxRevs);
    const f32 pull = (g.a + 1.0f) * 0.5f - bh::step.accRange.value * revShare;
    if (g.a > 0.0f && pull > 0.0f) {
        // Drive: full once the throttle leads the revs by the ramp.
        f32 q = std::fmin(bh::SafeDivide(pull, bh::step.accRamp.value), 1.0f);
        if (bh::step.accRamp.value == 0.0f) q = 1.0f;
        if (direction == Gearbox::kForward) {
            if (gear == 1 && g.v < torqueBoostSlowMaxSpeed) {
                q *= (torqueBoostSlow - 1.0f) * (1.0f - bh::SafeDivide(g.v, torqueBoostSlowMaxSpeed)) + 1.0f;
            } else if (gear != 1 && r < engine.minRevs) {
                q *= 1.0f - f32(gear) * 0.1f;
            }
            if (gear >= 1 && gear <= kTorqueBoostGears) q *= torqueBoost[gear - 1];
        }
        g.Fb = engine.torque.Evaluate(engine.revs) * ratio * q * gearbox.clutch * gearbox.finalDrive;
        if (riderPosition < 0.0f) g.Fb *= accModifier * riderPosition + 1.0f;
    } else {
        // Engine braking, stronger at low speed, against the motion.
        f32 f = (revShare - throttle) * gearbox.clutch * std::fabs(ratio) * engine.friction;
        const f32 speed = std::fabs(g.v);
        if (speed < lowSpeedFrictionMaxVel) {
            f += (1.0f - bh::SafeDivide(speed, lowSpeedFrictionMaxVel)) * lowSpeedFriction;
        }
        f = std::fmax(f, 0.0f) * bike_drive::CreepScale(g.v);
        g.Fb = g.v > 0.0f ? -f : f;
    }
}

void BikeBody::BrakesAndDrag(GroundedStep& g) {
    namespace bp = BikeParams;
    namespace bh = BikeHandling;
    const f32 fadeout = bp::brakes.brakeFadeoutLevel.value;
    const f32 inputs[2] = {frontBrake, backBrake};
    f32* longitudinal[2] = {&g.Ff, &g.Fb};
    for (i32 w = 0; w < 2; ++w) {
        Wheel& wheel = wheels[w];
        if (wheel.airTime >= 0.1f) {
            wheel.spin *= 1.0f - inputs[w];
            continue;
        }
        f32 B = brakes[w].curve.Evaluate(std::fabs(g.s) - brakes[w].startSpeed) * inputs[w];
        if (w == kFront && riderPosition > 0.0f) B *= brakeModifier * riderPosition + 1.0f;
        B *= bike_drive::CreepScale(g.v);
        if (std::fabs(g.v) < fadeout) B *= (std::fabs(g.v) / fadeout + 1.0f) * 0.5f;
        *longitudinal[w] += g.v > 0.0f ? -B : B;
    }

    // Air drag of the bike and the rider (tucked in less, sat up more),
    // against the air the slipstream leaves.
    const f32 riderFactor = riderPosition <= 0.0f
                                ? riderAirResistanceMid - (riderAirResistanceMax - riderAirResistanceMid) * riderPosition
                                : (riderAirResistanceMin - riderAirResistanceMid) * riderPosition + riderAirResistanceMid;
    const f32 wind = Vec3::Dot(slipstreamWind, contactForward);
    const f32 u = g.v - wind;
    g.bodyDrag = u * std::fabs(u) * airResistance * (-1.0f / 3200.0f);
    g.riderDrag = riderFactor * 0.5f * u * std::fabs(u) * (-1.0f / 1600.0f);
    const f32 lateral = localVelocity.x;
    g.lateralDrag = lateral * std::fabs(lateral) * surfaceDrag * (-1.0f / 1600.0f);

    // Deep in another bike's wake at speed, the bike is pulled along.
    const bp::BrindleVars& br = bp::brindle;
    f32 p = bh::SafeDivide(wind * kCurveSpeed - br.slipstreamMinDraft.value,
                           br.slipstreamPeakDraft.value - br.slipstreamMinDraft.value);
    f32 m = bh::SafeDivide(g.s - br.slipstreamMinSpeed.value, br.slipstreamPeakSpeed.value - br.slipstreamMinSpeed.value);
    p = std::fmin(p, 1.0f);
    m = std::fmin(m, 1.0f);
    if (p > 0.0f && m > 0.0f) g.bodyDrag += br.slipstreamBoost.value * m * p;

    g.rollingDrag = std::fabs(g.v) * surfaceDrag * g.v * (-1.0f / 1600.0f) * dragMultiplier;
}
