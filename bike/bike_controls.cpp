// BikeBody::UpdateControls: the raw inputs the controls set each step made
// into the smoothed ones the dynamics use; and the back wheel's spin at the
// start.
#include <cmath>

#include "bike/bike_body.h"
#include "bike/bike_handling.h"
#include "bike/bike_machine.h"
#include "bike/bike_params.h"
#include "race/state/entrant.h"

namespace bike_controls {

// Moves value towards target: away from 0 at rate, back towards 0 at
// returnRate, and by both together when it crosses 0; never past target.
f32 Ramp(f32 value, f32 target, f32 rate, f32 returnRate, f32 dt) {
    if (value == target) return value;
    const bool up = target > value;
    f32 step;
    if (up ? value >= 0.0f : value <= 0.0f) {
        step = rate * dt;  // away from 0
    } else if (up ? target <= 0.0f : target >= 0.0f) {
        step = returnRate * dt;  // back towards 0, not past it
    } else {
        step = (rate + returnRate) * dt;  // across 0
    }
    const f32 next = up ? value + step : value - step;
    return up ? (next > target ? target : next) : (next < target ? target : next);
}

f32 Clamp(f32 v, f32 low, f32 high) { return v < low ? low : (v > high ? high : v); }

}  // namespace bike_controls

void BikeBody::UpdateControls(f32 dt) {
    using bike_controls::Ramp;
    namespace bh = BikeHandling;
    if (crashed) {
        ClearInputs();
        return;
    }
    const Entrant& e = OwnerEntrant();
    const i32 direction = gearbox.directionMode;

    // An overheated engine cuts out for a few steps, more often the hotter
    // it runs.
    const EngineTempParams& heat = engineTempParams;
    ++cutOutCounter;
    if (cutOutSteps == 0) {
        const f32 over = bh::SafeDivide(engineTemp - heat.critical, heat.max - heat.critical);
        if (canOverheat && engineTemp > heat.critical && over > 0.5f) {
            const u32 mask = over > 0.9f ? 7u : (over > 0.75f ? 15u : 31u);
            if ((cutOutCounter & mask) == 0) cutOutSteps = 5 * i32(1 + ((cutOutCounter >> 5) & 3u));
        }
    } else {
        --cutOutSteps;
    }
    if (cutOutSteps != 0) rawThrottle = throttle = 0.0f;

    // Standing still with nothing pressed holds the brake.
    const f32 v = ForwardSpeed();
    if (contactCount > 0 && v < 0.39951867f && direction != Gearbox::kReverse &&
        (direction == Gearbox::kUncoupled || (rawThrottle == 0.0f && rawFrontBrake == 0.0f && rawBackBrake == 0.0f))) {
        rawBrakeLever = 1.0f;
    }

    // Brake assistance: harder tyres and more simulation keep more of it.
    const f32 tyres = e.setup[Entrant::kTyres];
    f32 w = tyres > 0.0f ? bh::brakeAssist.lockHard.value : (tyres > -1.0f ? bh::brakeAssist.lockMed.value : 0.0f);
    w = std::fmin(std::fmax(w, 5.0f * e.SimulationLevel()), 1.0f);
    if (!humanRider || (owner && BikeMachine::IsPastLapLimit(owner))) w = 0.0f;

    // The combined brake: the lever past its level works both brakes.
    const f32 level = bh::brakeAssist.combinedLevel.value;
    const f32 over = rawBrakeLever - level - bh::brakeAssist.combinedGrace.value;
    combinedBrake = over > 0.0f ? bh::SafeDivide(over, 1.0f - level - bh::brakeAssist.combinedGrace.value) * w : 0.0f;
    if (level != 0.0f) rawBrakeLever = std::fmin(rawBrakeLever / level, 1.0f);

    // Below the lock curves' speeds the brakes are eased off; the lever
    // works both brakes by the automatic amounts.
    const f32 s = std::fabs(v * kCurveSpeed);
    const f32 cf = lockCurves[kFront].Evaluate(s), cb = lockCurves[kBack].Evaluate(s);
    rawFrontBrake *= 1.0f - (1.0f - cf) * std::fmax(0.0f, 1.0f - w);
    rawBackBrake *= 1.0f - (1.0f - cb) * std::fmax(0.0f, (1.0f - bh::brakeAssist.nosimBrakeEffect.value) * (1.0f - w));
    if (rawBrakeLever != 0.0f && direction != Gearbox::kReverse) {
        rawFrontBrake = std::fmax(rawFrontBrake, cf * frontBrakeAutoAmount * rawBrakeLever);
        rawBackBrake = std::fmax(rawBackBrake, cb * backBrakeAutoAmount * rawBrakeLever);
    }

    const ControlRates& k = controlRates;
    brakeLever = Ramp(brakeLever, rawBrakeLever, k.brake, k.brakeReturn, dt);
    frontBrake = Ramp(frontBrake, rawFrontBrake, k.frontBrake, k.frontBrakeReturn, dt);
    backBrake = Ramp(backBrake, rawBackBrake, k.backBrake, k.backBrakeReturn, dt);
    steer = Ramp(steer, rawSteer, k.steer, k.steerReturn, dt);
    throttle = Ramp(throttle, rawThrottle, k.acc, k.accReturn, dt);
    riderPosition = Ramp(riderPosition, rawRiderPosition, k.riderPos, k.riderPosReturn, dt);

    steer = bike_controls::Clamp(steer, -1.0f, 1.0f);
    throttle = bike_controls::Clamp(throttle, 0.0f, 1.0f);
    brakeLever = bike_controls::Clamp(brakeLever, 0.0f, 1.0f);
    frontBrake = bike_controls::Clamp(frontBrake, 0.0f, 1.0f);
    backBrake = bike_controls::Clamp(backBrake, 0.0f, 1.0f);

    // A quick second press of the throttle: the tap level jumps and decays.
    const f32 tapRate = doubleTapRate;
    if (rawThrottle > previousRawThrottle) {
        doubleTap += 2.0f * (std::fmax(0.5f, rawThrottle) - std::fmax(0.5f, previousRawThrottle)) * tapRate;
        doubleTap = std::fmin(doubleTap, 2.0f * tapRate);
    }
    doubleTap = std::fmax(doubleTap - doubleTapDecay, 0.0f);
}

void BikeBody::SpinAtTheStart(f32 amount, f32 startThrottle) {
    Wheel& back = wheels[kBack];
    back.spinAmount = bike_controls::Clamp(amount, 0.0f, 1.0f);
    back.spinning = back.spinAmount != 0.0f ? 1 : 0;
    throttle = bike_controls::Clamp(startThrottle, 0.0f, 1.0f);
}
