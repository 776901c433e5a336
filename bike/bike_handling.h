// The handling variables the bike's per-step code reads live, every step,
// the same for every bike: those the parameter set does not copy into the
// body (bike/bike_params.h holds the rest). Grouped by who reads
// them: the dynamics step, the wheels, the integration and crashes, and the
// control smoothing.
#pragma once

#include "core/tweak/tweak_kinds.h"

namespace BikeHandling {

// Read by the dynamics step.
struct StepVars {
    TweakFloat accRange{"brindle/acc/range", 0.9f, -1e6f, 1e6f};
    TweakFloat accRamp{"brindle/acc/ramp", 0.1f, -1e6f, 1e6f};
    TweakFloat spinGrace{"brindle/spin/grace", 0.1f, -1e6f, 1e6f};
    TweakFloat spinMagSoft{"brindle/spin/mag_soft", 0.0f, -1e6f, 1e6f};
    TweakFloat spinMagMed{"brindle/spin/mag_med", 0.028f, -1e6f, 1e6f};
    TweakFloat spinMagHard{"brindle/spin/mag_hard", 0.03f, -1e6f, 1e6f};
    TweakFloat spinMagRainyInc{"brindle/spin/mag_rainy_inc", 0.021f, -1e6f, 1e6f};
    TweakFloat spinMax{"brindle/spin/max", 0.5f, -1e6f, 1e6f};
    TweakFloat spinMaxSimInc{"brindle/spin/max_sim_inc", 0.2f, -1e6f, 1e6f};
    TweakBool spinDependsOnLean{"brindle/spin/depends_on_lean", false};
    TweakFloat donutLeanCrashFactor{"brindle/donutleancrashfactor", 10.0f, -1e6f, 1e6f};
    TweakFloat donutLeanCrashBase{"brindle/donutleancrashbase", 45.0f, -1e6f, 1e6f};
    TweakFloat brakeTurnScale{"brindle/braketurnscale", 0.0f, 0.0f, 10.0f};
    TweakFloat brakeTurnFactor{"brindle/braketurnfactor", 10.0f, 0.0f, 100.0f};
    TweakFloat cornerDragSimulate{"bike/cornerdrag/simulate", 0.0f, 0.0f, 1.0f};
    TweakFloat frontLockMinLean{"brindle/front_lock_min_lean", 0.0f, 0.0f, 90.0f};
    TweakFloat wobbleMinVelSq{"brindle/wobble_min_vel_sq", 1600.0f, 0.0f, 2000.0f};
    TweakFloat wheelieMaxLean{"brindle/wheelie_max_lean", 0.2f, 0.0f, 1.0f};
};

// Read by the wheels.
struct WheelVars {
    TweakFloat tiltSpeedMin{"bike/tweaknormal/forward/speed_min", 5.0f, 0.0f, 100.0f};
    TweakFloat tiltSpeedRate{"bike/tweaknormal/forward/speed_rate", 5.0f, 0.0f, 100.0f};
    TweakFloat tiltMax{"bike/tweaknormal/forward/terp_max", 0.5f, 0.0f, 1.0f};
    // Accepted from files; nothing reads it.
    TweakFloat crashFriction{"bike/data/wheels/crashfriction", 1.0f, 0.0f, 10.0f};
};

// Read by the contact preparation, the integration and the crashes.
struct CrashVars {
    TweakFloat angmomDamping{"bike/crash/angmom_damping", 0.97f, 0.0f, 1.0f};
    TweakFloat tumble{"bike/crash/tumble", -0.44f, -10.0f, 10.0f};
    TweakFloat drag{"bike/crash/drag", 3.0f, 0.0f, 100.0f};
    TweakFloat dragMax{"bike/crash/drag_max", 100.0f, 0.0f, 1000.0f};
    TweakFloat upforce{"bike/crash/upforce", 0.0f, -1e6f, 1e6f};
    TweakFloat upforceMax{"bike/crash/upforcemax", 1.0f, -1e6f, 1e6f};
    TweakFloat collPosScale{"bike/crash/collposscale", 1.0f, 0.0f, 1.0f};
    TweakFloat collMagScale{"bike/crash/collmagscale", 1.0f, 0.0f, 1.0f};
    TweakFloat maxVel{"bike/crash/maxvel", 1000.0f, -1e6f, 1e6f};
    TweakFloat extraDrag{"bike/crash/extradrag", 100.0f, -1e6f, 1e6f};
    TweakFloat angmomMax{"bike/crash/angmom_max", 1.5f, -1e6f, 1e6f};
    TweakFloat simHandlingEffect{"bike/sim/handling_effect", 0.3f, 0.0f, 1.0f};
    TweakFloat simOffroadEffect{"bike/sim/offroad_effect", 0.5f, 0.0f, 1.0f};
    TweakFloat simOffroadMinFriction{"bike/sim/offroad_min_friction", 0.2f, 0.0f, 1.0f};
    TweakFloat rainyFrictionFactor{"bike/rainy/friction_factor", 0.8f, 0.0f, 1.0f};
    TweakFloat rainySimFrictionFactor{"bike/rainy/sim_friction_factor", 0.8f, 0.0f, 1.0f};
    TweakFloat suspensionEffect{"brindle/suspension_effect", 0.1f, -1.0f, 1.0f};
    TweakFloat jitterCollAmount{"bike/jitter/coll_amount", 0.1f, -1e6f, 1e6f};
    TweakFloat jitterCollMax{"bike/jitter/coll_max", 1.0f, -1e6f, 1e6f};
    TweakFloat jitterFadeout{"bike/jitter/fadeout", 1.0f, 0.0f, 1.0f};
    TweakFloat jitterDecrement{"bike/jitter/decrement", 0.01f, 0.0f, 1.0f};
};

// Read by the control smoothing.
struct BrakeAssistVars {
    TweakFloat combinedLevel{"bike/lock/combined/level", 0.97f, 0.0f, 10.0f};
    TweakFloat combinedGrace{"bike/lock/combined/grace", 0.01f, 0.0f, 10.0f};
    TweakFloat lockHard{"brindle/lock/hard", 1.0f, 0.0f, 1.0f};
    TweakFloat lockMed{"brindle/lock/med", 0.8f, 0.0f, 1.0f};
    TweakFloat nosimBrakeEffect{"brindle/lock/nosim_brake_effect", 0.8f, 0.0f, 1.0f};
};

extern StepVars step;
extern WheelVars wheel;
extern CrashVars crash;
extern BrakeAssistVars brakeAssist;

// a / b, or 0 (no effect) when b is 0 or the quotient is not finite: the
// parameters may set any divisor to 0, and nothing that is not a number
// may reach a body.
inline f32 SafeDivide(f32 a, f32 b) {
    if (b == 0.0f) return 0.0f;
    const f32 q = a / b;
    return q - q == 0.0f ? q : 0.0f;
}

}  // namespace BikeHandling
