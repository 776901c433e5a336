// The grounded bike step's tyre forces: the turn forces of the lean, the
// tyres' side friction, back-wheel spin and power slides, wheel lock, the
// brake wobble, the back tyre's grip circle, the limits, and the forces
// applied to the body.
#include <cmath>
#include <cstring>

#include "bike/bike_body.h"
#include "bike/bike_handling.h"
#include "bike/bike_params.h"
#include "bike/grounded_step.h"
#include "race/state/entrant.h"

namespace bike_tyres {

// A NaN fails both comparisons and comes back unchanged.
f32 Clamp(f32 v, f32 low, f32 high) { return v < low ? low : (v > high ? high : v); }

// The amount falls to target at once and rises towards it by rate a second.
f32 Follow(f32 amount, f32 target, f32 rate, f32 dt) {
    if (target <= amount) return target;
    // With amount 0.2, target 0.8, rate 2 and dt 0.01 the result is 0.22; the minimum keeps a long
    // step from passing the target.
    return std::fmin(target, amount + rate * dt);
}

// The contact frame's vector for (lateral, normal, forward).
Vec3 FromFrame(const BikeBody& body, f32 x, f32 y, f32 z) {
    return body.contactLateral * x + body.contactNormal * y + body.contactForward * z;
}

}  // namespace bike_tyres

// Sets the side forces from the lean or the steering, adds the cornering drag, then takes off the
// resistance to sliding. It also leaves g.n, which BackWheelSpin and WheelLocks use to scale their
// loss of side force, so it has to run before them.
void BikeBody::TurnForces(GroundedStep& g) {
    namespace bp = BikeParams;
    namespace bh = BikeHandling;
    const Wheel& back = wheels[kBack];
    // SteerAndLean sets fallSide. While the bike is falling over, this whole block is skipped and
    // just the sliding resistance below is added.
    if (fallSide == 0) {
        const bool reversing = g.v < 0.0f && gearbox.directionMode == Gearbox::kReverse;
        const f32 donutSpeedMs = donutSpeed * kMetresPerSecond;
        if (reversing) {
            g.n = steer;
            // Scales with the speed, so a bike that barely rolls backwards barely turns.
            g.Sf = bh::SafeDivide(g.v, reverseSpeed) * bp::handling.reverseTurnforce.value * steer;
        } else if (back.spinning && g.v < bp::handling.donutMaxspeed.value * kMetresPerSecond) {
            // A burnout turns the bike about its front wheel.
            const f32 lean = leanAngleCurve.Evaluate(donutSpeed);
            // The lean as a share of what the curve gives: with 50 on the curve, a lean of -25
            // gives -0.5 and one of 60 is cut to 1. A curve value near 0 would blow up the
            // division, so it gives 0.
            g.n = lean > 1e-6f ? bike_tyres::Clamp(leanAngle / lean, -1.0f, 1.0f) : 0.0f;
            // Starts at 0.1 at a standstill and reaches 0.6 at half the donut speed.
            f32 z = bh::SafeDivide(std::fabs(g.v), donutSpeedMs) + 0.1f;
            // Uses z before it is clamped. The factor runs from nearly donutForceScale at a
            // standstill down to 1 at z = 1: with a scale of 3, z = 0.6 gives 1.8.
            const f32 F = (donutForceScale - (donutForceScale - 1.0f) * z) * turnForceMax * g.n *
                          turnForceCurve.Evaluate(donutSpeedMs);
            z = bike_tyres::Clamp(z, 0.0f, 1.0f);
            // The two ends are pushed opposite ways, which turns the bike. At z = 0.1 the front
            // gets 0.1 F and the back -0.9 F, so the back end does most of the swinging.
            g.Sf = z * F;
            g.Sb = -(1.0f - z) * F;
        } else {
            const f32 lean = leanAngleCurve.Evaluate(g.s);
            g.n = lean > 1e-6f ? bike_tyres::Clamp(leanAngle / lean, -1.0f, 1.0f) : 0.0f;
            g.Sf = g.n * turnForceMax * turnForceCurve.Evaluate(g.s);
            const f32 A = turnForceAngleCurve.Evaluate(std::fabs(leanAngle));
            // The extra turn off the throttle, taken from g.Sf before the next line overwrites it.
            // It is added at the front and taken off at the back, so it turns the bike without
            // changing the sum: a base of 100, A = 1, a closed throttle and a scale of 0.2 give
            // 120 and -20.
            const f32 e = (1.0f - throttle) * turnForceNoAccScale * A * g.Sf;
            g.Sf = e + A * g.Sf;
            // Steering with the front brake on pushes the back out the other way, and without that
            // brake the term is 0.
            const f32 brakeTurn = bike_tyres::Clamp(bh::step.brakeTurnFactor.value * steer, -1.0f, 1.0f);
            g.Sb = -e - bh::step.brakeTurnScale.value * turnForceMax * brakeTurn * frontBrake;
        }
        // Cornering drags; it also sets where the gearbox shifts up.
        const f32 c = bh::step.cornerDragSimulate.value > 0.1f ? bh::step.cornerDragSimulate.value : g.n;
        // The sign is dropped, so left and right corners count the same.
        gearbox.upShiftBlend = std::fabs(c);
        const f32 drag = std::fabs(c) * turnForceDragMax * turnForceCurve.Evaluate(std::fabs(g.s));
        // The drag works against the direction of travel and is left out at exactly zero speed,
        // where it would have no direction.
        g.Ff += g.v > 0.0f ? -drag : (g.v < 0.0f ? drag : 0.0f);
    }

    // The tyres resist sliding sideways.
    const f32 lateral = localVelocity.x, yaw = localAngularVelocity.y, roll = localAngularVelocity.z;
    // The sideways speed at the front point: the body's own, plus yaw times the distance ahead,
    // minus roll times the height. With 0.5 sideways, a yaw of 0.2, a wheelbase of 0.7 and no
    // roll, the front slides at 0.64 and the back at 0.36.
    g.Sf -= (lateral + yaw * wheelbase - roll * g.frontHeight) * wheelsFriction;
    g.Sb -= (lateral - yaw * wheelbase - roll * g.backHeight) * wheelsFriction;
}

// Takes the strongest of several demands for spin as G, lets the wheel's spin amount follow it,
// then weakens the forces built so far by that amount. The drive and turn forces must therefore be
// in g already.
void BikeBody::BackWheelSpin(GroundedStep& g) {
    namespace bp = BikeParams;
    namespace bh = BikeHandling;
    const Entrant& e = OwnerEntrant();
    Wheel& back = wheels[kBack];
    const Wheel& front = wheels[kFront];
    const f32 wb = wheelFriction[kBack];
    const f32 maxRevs = engine.MaxRevs();
    const f32 revShare = bh::SafeDivide(wheelRevs, maxRevs);
    const i32 gear = gearbox.currentGear;
    const f32 sim = e.SimulationLevel();
    f32 G = 0.0f;

    // A burnout: the front brake held, the throttle open, first gear.
    if (frontBrake > 0.0f && g.a > 0.5f && gear == 1 && front.airTime < 0.1f && g.v < bp::handling.donutMaxspeed.value) {
        // Half the front brake is already enough for the full effect: 0.5 with g.a at 1 gives 1.
        G = std::fmin(1.0f, 2.0f * frontBrake) * g.a;
    }
    // In the wet the engine over-revs the tyre.
    if (e.rainy) {
        const bp::RainyVars& rv = bp::rainy;
        // Here and in the next two lines the simulation level blends two settings: 0 gives the
        // plain value, 1 the Sim one.
        const f32 friction = rv.overrevFriction.value + (rv.overrevSimFriction.value - rv.overrevFriction.value) * sim;
        const f32 rider = rv.overrevRiderpos.value + (rv.overrevSimRiderpos.value - rv.overrevRiderpos.value) * sim;
        const f32 mag = rv.overrevMag.value + (rv.overrevSimMag.value - rv.overrevMag.value) * sim;
        // The friction counts cubed, so its hold fades fast: at 0.5 an eighth of it is left. A
        // negative result has no effect, because G keeps the larger value.
        f32 o = g.a - revShare - friction * wb * wb * wb;
        if (riderPosition > 0.0f) o *= 1.0f + rider * wb * wb * riderPosition;
        G = std::fmax(G, o * mag);
    }
    // Too much throttle for the revs spins the tyre (computer riders never).
    if (g.a > 0.0f && humanRider) {
        const bh::StepVars& st = bh::step;
        const f32 t = e.setup[Entrant::kTyres];
        // The tyre set-up blends from the medium value towards hard above 0 and towards soft below
        // it: t = -1 gives med - (med - soft) = soft.
        f32 M = t >= 0.0f ? st.spinMagMed.value + (st.spinMagHard.value - st.spinMagMed.value) * t
                          : st.spinMagMed.value + (st.spinMagMed.value - st.spinMagSoft.value) * t;
        if (e.rainy) M += st.spinMagRainyInc.value;
        f32 cap = st.spinMax.value + st.spinMaxSimInc.value * sim;
        if (gear == 1) M *= 0.5f;
        // Unless the tyres are set at 0.5 or harder, fifth gear halves both the strength and the
        // cap, and sixth gear rules this kind of spin out.
        if (t < 0.5f && gear == 5) {
            M *= 0.5f;
            cap *= 0.5f;
        } else if (t < 0.5f && gear == 6) {
            M = 0.0f;
            cap = 0.0f;
        }
        // Full throttle counts 1 and a barely open one about 0.5, less the share of the revs. With
        // revShare 0.5, range 0.8 and 0.1 each for ramp and grace, full throttle leaves 0.4 to
        // multiply M.
        f32 y = ((g.a + 1.0f) * 0.5f - revShare * st.accRange.value - st.accRamp.value - st.spinGrace.value) * M;
        y *= st.spinDependsOnLean ? std::fabs(leanAngle) - powerslideMinLean : 30.0f;
        // The cap holds down this demand alone; a burnout or the wet may still ask for more.
        G = std::fmax(G, std::fmin(y, cap));
    }
    // A power slide: a quick second press of the throttle, leant over.
    if (humanRider && rawThrottle > 0.5f && (powerSliding || doubleTap > 0.5f)) {
        // Stretches the throttle above powerslideMinAcc to 0..1: with a minimum of 0.6, 0.8 gives
        // 0.5.
        const f32 j = std::fmax(0.0f, bh::SafeDivide(g.a - powerslideMinAcc, 1.0f - powerslideMinAcc));
        const f32 P = (std::fabs(leanAngle) - powerslideMinLean) * powerslideMagnitude * j;
        // A slide lasts while it is the strongest demand and the raw throttle stays above 0.5.
        // Once powerSliding is set, doubleTap is no longer needed. Below the minimum lean P is not
        // positive, which ends the slide.
        if (P > G) {
            powerSliding = 1;
            G = P;
        } else {
            powerSliding = 0;
        }
    } else {
        powerSliding = 0;
    }
    if (G < 0.1f) G = 0.0f;

    // The spin amount follows the demand: up with the throttle (as far as
    // the clutch holds), down with it.
    f32 amount = back.spinAmount;
    if (G > amount) {
        // The clutch scales the whole amount and not just the increase, so a clutch of 0 clears
        // the spin at once.
        amount = std::fmin(G, amount + back.spinRate * g.a * g.dt) * gearbox.clutch;
    } else if (g.a < amount) {
        // Shutting the throttle below the spin amount cuts the spin straight away, though not
        // below G.
        amount = std::fmax(G, g.a);
    } else {
        // An open throttle slows the decay: at full throttle it runs at a tenth of spinRate.
        amount = std::fmax(G, amount - (1.0f - 0.9f * g.a) * back.spinRate * g.dt);
    }
    back.spinAmount = bike_tyres::Clamp(amount, 0.0f, 1.0f);
    // The flag must agree with the amount, because the other steps test the flag.
    back.spinning = back.spinAmount != 0.0f ? 1 : 0;

    if (g.a > 0.0f) {
        const f32 n = std::fabs(g.n);
        g.Ff *= 1.0f - spinDriveScale * front.spinAmount * g.a;
        g.Sf *= 1.0f - n * spinSlideScale * front.spinAmount * g.a;
        g.Fb *= 1.0f - spinDriveScale * back.spinAmount * g.a;
        g.Sb *= 1.0f - n * spinSlideScale * back.spinAmount * g.a;
    }
}

// Works out how far the brakes lock the wheels, then weakens the brake and side forces to match.
// The lock amounts last from step to step; they rise at the wheel's lockRate and fall at once.
void BikeBody::WheelLocks(GroundedStep& g) {
    namespace bp = BikeParams;
    namespace bh = BikeHandling;
    const Entrant& e = OwnerEntrant();
    const f32 speed = std::fabs(g.s);
    // Caps the lock for lower simulation levels: with a setting of 0.6, level 0 allows 0.6, level
    // 0.5 allows 0.8 and level 1 a full lock.
    const f32 lockCap = bp::brindle.lockNosimMaxLock.value + (1.0f - bp::brindle.lockNosimMaxLock.value) * e.SimulationLevel();
    Wheel& front = wheels[kFront];
    Wheel& back = wheels[kBack];

    // A wheel that is still locked comes in here with the brake released too; otherwise its lock
    // would never be let go.
    if (backBrake > 0.0f || back.locked) {
        // Just the brake beyond what the curve and the grace allow counts: 0.9 against 0.5 and 0.1
        // at a rate of 2 gives 0.6.
        f32 l = (backBrake - lockCurves[kBack].Evaluate(speed) - lockGrace[kBack]) * lockRate[kBack];
        l = bike_tyres::Clamp(std::fmax(l, bp::handling.lockCombinedBackFactor.value * combinedBrake), 0.0f, 1.0f);
        // Fades the lock out at low speed: with lockMinSpeed at 10, a g.s of 1 gives none, 6 gives
        // half and 11 all of it. A setting of 0 turns the fade off and avoids the division.
        if (lockMinSpeed != 0.0f) l *= bike_tyres::Clamp(g.s / lockMinSpeed - 0.1f, 0.0f, 1.0f);
        if (!humanRider) l = 0.0f;
        l = std::fmin(l, lockCap);
        back.lockAmount = bike_tyres::Follow(back.lockAmount, l, back.lockRate, g.dt);
        back.locked = back.lockAmount != 0.0f ? 1 : 0;
    }
    if (frontBrake > 0.0f || front.locked) {
        f32 l = (frontBrake - lockCurves[kFront].Evaluate(speed) - lockGrace[kFront]) * lockRate[kFront];
        l = bike_tyres::Clamp(std::fmax(l, bp::handling.lockCombinedFrontFactor.value * combinedBrake), 0.0f, 1.0f);
        // The front wheel does not lock below lockMinSpeed; above it the lock grows with speed up
        // to lockFullOnSpeed.
        if (g.s < lockMinSpeed) {
            l = 0.0f;
        } else if (g.s < lockFullOnSpeed) {
            l *= g.s / lockFullOnSpeed;
        }
        // Near upright this replaces the value worked out above, so no new lock builds up and an
        // old one drops by 0.05 a step, whatever dt is.
        if (std::fabs(leanAngle) < bh::step.frontLockMinLean.value) l = std::fmax(0.0f, front.lockAmount - 0.05f);
        if (!humanRider) l = 0.0f;
        l = std::fmin(l, lockCap);
        front.lockAmount = bike_tyres::Follow(front.lockAmount, l, front.lockRate, g.dt);
        front.locked = front.lockAmount != 0.0f ? 1 : 0;
    }

    const f32 n = std::fabs(g.n);
    if (front.locked) {
        const f32 lock = std::fmin(1.0f, front.lockAmount);
        g.Ff *= 1.0f - lockDriveScale * lock * frontBrake;
        // The factor can go below 0, where the locked wheel pushes the other way: a scale of 0.5
        // with lock, g.n and brake at 1 gives -0.5, unless the minimum is higher. The reversed
        // force then has its own limit.
        const f32 side = std::fmax(frontLockedMinSideForceMult, 1.0f - frontLockSlideScale * lock * n * frontBrake * 3.0f);
        g.Sf *= side;
        if (side < 0.0f) g.Sf = bike_tyres::Clamp(g.Sf, -frontLockedCounterForceMax, frontLockedCounterForceMax);
    }
    if (back.locked) {
        const f32 lock = std::fmin(1.0f, back.lockAmount);
        g.Fb *= 1.0f - lockDriveScale * lock * backBrake;
        g.Sb *= 1.0f - n * backLockSlideScale * lock * backBrake;
    }
}

void BikeBody::GripCircle(GroundedStep& g) {
    namespace bh = BikeHandling;
    Wheel& back = wheels[kBack];

    // Hard on the front brake the front end wobbles.
    if (g.Ff < wobbleBrakeMin && back.inContact) {
        wobble = std::fmin((wobbleBrakeMin - g.Ff) * wobbleBrakeScale, wobbleBrakeMax);
        const f32 square = Vec3::Dot(velocity, velocity), least = bh::step.wobbleMinVelSq.value;
        // Fades the wobble with the square of the speed. Since square is not negative, least is
        // above 0 whenever this divides.
        if (square < least) wobble *= square / least;
    } else {
        wobble = 0.0f;
    }

    // The back tyre's grip circle: drive or braking with side force past
    // the tyre's grip spins or locks it. A limit of 0 leaves the circle out.
    const f32 wb = wheelFriction[kBack];
    const f32 driveMax = g.Fb > 0.0f ? backDriveForceMax : backBrakeForceMax;
    if (humanRider && wb != 0.0f && driveMax != 0.0f && backSlideForceMax != 0.0f) {
        f32 reach = 1.0f;
        // A bike that had crashed before this step does not get this far, so this is a crash from
        // this very step. The grip then depends on the suspension: with backReactionScale at 0.4,
        // half the travel gives 0.8.
        if (crashed && !g.crashedBefore) {
            const f32 low = 1.0f - backReactionScale;
            reach = low + bh::SafeDivide(back.suspensionPosition, back.travelMax) * backReactionScale;
            reach = bike_tyres::Clamp(reach, low, 1.0f);
        }
        const f32 x = g.Fb / driveMax, y = g.Sb / backSlideForceMax;
        // 1 means right at the limit. Shares of 0.6 and 0.8 make 1.0, which full grip just holds,
        // while a grip of 0.8 gives 1.25 and the tyre lets go.
        const f32 e = bh::SafeDivide(std::sqrt(x * x + y * y), wb * reach);
        if (e > 1.0f) {
            // Braking past the limit adds lock and driving adds spin. This step's forces were
            // already scaled for both, so apart from the kick below the change tells from the next
            // step on.
            if (g.Fb < 0.0f) {
                back.lockAmount = std::fmin(1.0f, back.lockAmount + back.lockRate * BikeParams::brindle.backRateLock.value * g.dt);
            } else if (g.Fb > 0.0f) {
                back.spinAmount = std::fmin(1.0f, back.spinAmount + back.spinRate * BikeParams::brindle.backRateSpin.value * g.dt);
            }
            back.locked = back.lockAmount != 0.0f ? 1 : 0;
            back.spinning = back.spinAmount != 0.0f ? 1 : 0;
        }
        if (back.spinning) {
            // A stepping side kick: the low bits of e's pattern serve as a
            // cheap pseudo-random 0..7.
            u32 bits;
            std::memcpy(&bits, &e, sizeof bits);
            const f32 k = f32(bits & 7u);
            // k - 3.5 centres the kick on zero, so the factor runs from -7 to 7 in steps of 2. The
            // same e gives the same kick, which keeps the step repeatable.
            g.Sb -= 2.0f * (k - 3.5f) * (back.lockAmount + back.spinAmount);
        }
    }

    // The limits come last so that they hold for the kick and the earlier scaling too. The back
    // tyre's side limit shrinks with its friction, down to no side force at 0.
    g.Fb = bike_tyres::Clamp(g.Fb, -backBrakeForceMax, backDriveForceMax);
    g.Sb = bike_tyres::Clamp(g.Sb, -wb * backSlideForceMax, wb * backSlideForceMax);
    g.Ff = bike_tyres::Clamp(g.Ff, -frontBrakeForceMax, frontDriveForceMax);
    g.Sf = bike_tyres::Clamp(g.Sf, -frontSlideForceMax, frontSlideForceMax);
}

// Turns the step's forces into force and torque on the body. The points are offsets built from the
// contact frame or the body's own axes, and the heights come from LeanTorque, which must have run
// first.
void BikeBody::ApplyTyreForces(GroundedStep& g) {
    using bike_tyres::FromFrame;
    RigidBody::AddForceAtPoint(contactLateral * g.Sf + contactForward * g.Ff, FromFrame(*this, 0, g.frontHeight, wheelbase));
    const Vec3 backPoint = FromFrame(*this, 0, g.backHeight, -wheelbase);
    if (g.Fb < 0.0f) {
        // Braking at the back pulls at the centre, without pitching.
        force = force + contactForward * g.Fb;
        // The side force still acts at the back point, so it goes on turning and rolling the bike.
        RigidBody::AddForceAtPoint(contactLateral * g.Sb, backPoint);
    } else {
        RigidBody::AddForceAtPoint(contactLateral * g.Sb + contactForward * g.Fb, backPoint);
    }
    // Acts midway between the two tyre force heights: 0.3 and 0.5 give 0.4.
    RigidBody::AddForceAtPoint(contactLateral * g.lateralDrag, contactNormal * ((g.frontHeight + g.backHeight) * 0.5f));
    const Vec3 bodyForward = rotation.Row(2), bodyUp = rotation.Row(1);
    RigidBody::AddForceAtPoint(bodyForward * g.rollingDrag, bodyUp * floorForcePoint);
    RigidBody::AddForceAtPoint(bodyForward * g.riderDrag, bodyUp * riderForcePoint);
    force = force + bodyForward * g.bodyDrag;

    // Side force loads the suspension as far as its axis tilts from the contact normal: nothing
    // when they line up, a fifth of the force at a dot product of 0.8. The force keeps its sign,
    // so it can also take load off.
    wheels[kFront].load += (1.0f - std::fabs(wheels[kFront].axisDotNormal)) * g.Sf;
    wheels[kBack].load += (1.0f - std::fabs(wheels[kBack].axisDotNormal)) * g.Sb;
}
