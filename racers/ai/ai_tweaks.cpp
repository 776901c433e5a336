/*
 * Defines the computer riders' tuning variables, tying a text name to a default and, for the
 * numeric ones, to a lowest and highest value. They are globals that the planning and control code
 * reads at the moment of use, so a changed value acts from the next read. Tuning files reach a
 * variable by its text name, so renaming one cuts off the files that set it. The curvature speeds
 * are held twice: a constant list to fall back on, and the writable storage behind the tweakable
 * array.
 */
#include "racers/ai/ai_tweaks.h"

#include <algorithm>

#include "core/tweak/tweak_kinds.h"

namespace AiTweaks {

namespace ai_tweaks {

// The damping defaults follow the number of frames the controller skips.
constexpr i32 kFramesToSkip = 0;
// Scales a per-frame fraction to the frames one update covers, capped at 1. With no frames skipped
// 0.04 stays 0.04; with one skipped it would be 0.08, and 0.9 would stop at 1 instead of 1.8. It
// uses the constant, so setting "ai/num_frames_to_skip" at run time leaves these defaults alone.
constexpr f32 Damp(f32 perFrame) { return std::min(1.0f, f32(kFramesToSkip + 1) * perFrame); }
// Written as a subtraction because 2147483648 does not fit a 32-bit int, so negating that literal
// would not be an int expression.
constexpr i32 kIntMin = -2147483647 - 1;
constexpr i32 kIntMax = 2147483647;

}  // namespace ai_tweaks
using ai_tweaks::Damp;
using ai_tweaks::kIntMax;
using ai_tweaks::kIntMin;

const f32 kBuiltInCurve[kBuiltInCurveCount] = {
    200.0f,      200.0f,      200.0f,     193.96f,    185.906f,   173.826f,   162.416f,
    140.94f,     111.409f,    95.302002f, 76.510002f, 66.443001f, 57.047001f, 49.664001f,
    46.308998f,  42.282001f,  40.268002f, 38.925999f, 36.912998f, 34.228001f, 20.805f,
};

TweakInt framesToSkip("ai/num_frames_to_skip", ai_tweaks::kFramesToSkip, 0, 60);
TweakFloat slowDown("ai/slow_down", 1, 1, 10);
TweakFloat firstBikeSlowDown("ai/first_bike_slow_down", 1, 1, 10);
TweakFloat lookaheadStartMin("ai/turning/lookahead_start_min", 12, 1, 200);
TweakFloat lookaheadStartMax("ai/turning/lookahead_start_max", 45, 1, 200);
TweakFloat strengthMax("ai/turning/strength_max", 1.5f, 0.1f, 5);
TweakFloat strengthMin("ai/turning/strength_min", 1, 0.1f, 5);
TweakFloat strengthSens("ai/turning/strength_sens", 1.5f, 0.1f, 2);
TweakFloat accelDamp("ai/controls/accel_damp", Damp(0.04f), 0.001f, 1);
TweakFloat brakeDamp("ai/controls/brake_damp", Damp(0.9f), 0.001f, 1);
TweakFloat turnDamp("ai/controls/turn_damp", Damp(1.0f), 0.001f, 1);
TweakFloat leanDamp("ai/controls/lean_damp", Damp(0.02f), 0.001f, 1);
// A floor, not a ceiling: PlanSpeed returns at least this. Its caller applies the multipliers
// afterwards, so the final target can still be lower.
TweakFloat speedClamp("ai/speed/clamp", 20, 0, 100);
TweakFloat speedMin("ai/speed/min", 25, 0, 100);
TweakFloat speedMax("ai/speed/max", 90, 0, 120);
TweakFloat approxMaxVel("ai/speed/ApproxMaxVel", 70, 0, 100);
namespace ai_tweaks {
// The curve's storage, starting as the built-in list.
f32 g_curve[kCurveCapacity] = {200.0f,      200.0f,      200.0f,     193.96f,    185.906f,   173.826f,   162.416f,
                               140.94f,     111.409f,    95.302002f, 76.510002f, 66.443001f, 57.047001f, 49.664001f,
                               46.308998f,  42.282001f,  40.268002f, 38.925999f, 36.912998f, 34.228001f, 20.805f};
}  // namespace ai_tweaks
// Works on g_curve in place, starting with 21 of its 30 entries in use. The nine spare entries are
// zero, so the count, not the contents, marks the end of the list. A change to the default speeds
// has to be made in both lists.
TweakFloatArray curveSpeeds("ai/speed/curvature_to_speed", ai_tweaks::g_curve, kBuiltInCurveCount, kCurveCapacity, 0, 200);
// The curvature of the last value in the list, so it also sets the spacing: 21 values over 0.4 lie
// 0.02 apart, and curvature 0.1 falls on the sixth, 173.826. Changing the number of values alone
// shifts what the others stand for.
TweakFloat curveMaxCurve("ai/speed/curvature_to_speed_max_curve", 0.4f, 0, 1);
TweakBool speedUpdate("ai/speed/update", true);
TweakFloat forceSpeedMult("ai/catchup/forcespeedmult", 0, 0, 1);
TweakFloat forceAccelMult("ai/catchup/forceaccelmult", 0, 0, 1);

// Entry i here, in overrideRange and in overrideSpeed describes one span together, so the number
// in each name must match its place. A larger kOverrides needs a new row in all three arrays.
TweakInt overridePoint[kOverrides] = {
    {"ai/speed/override/0/point", -1, kIntMin, kIntMax}, {"ai/speed/override/1/point", -1, kIntMin, kIntMax},
    {"ai/speed/override/2/point", -1, kIntMin, kIntMax}, {"ai/speed/override/3/point", -1, kIntMin, kIntMax},
    {"ai/speed/override/4/point", -1, kIntMin, kIntMax}, {"ai/speed/override/5/point", -1, kIntMin, kIntMax},
    {"ai/speed/override/6/point", -1, kIntMin, kIntMax}, {"ai/speed/override/7/point", -1, kIntMin, kIntMax},
};
TweakInt overrideRange[kOverrides] = {
    {"ai/speed/override/0/range", 0, kIntMin, kIntMax}, {"ai/speed/override/1/range", 0, kIntMin, kIntMax},
    {"ai/speed/override/2/range", 0, kIntMin, kIntMax}, {"ai/speed/override/3/range", 0, kIntMin, kIntMax},
    {"ai/speed/override/4/range", 0, kIntMin, kIntMax}, {"ai/speed/override/5/range", 0, kIntMin, kIntMax},
    {"ai/speed/override/6/range", 0, kIntMin, kIntMax}, {"ai/speed/override/7/range", 0, kIntMin, kIntMax},
};
TweakFloat overrideSpeed[kOverrides] = {
    {"ai/speed/override/0/speed", 0, -1e6f, 1e6f}, {"ai/speed/override/1/speed", 0, -1e6f, 1e6f},
    {"ai/speed/override/2/speed", 0, -1e6f, 1e6f}, {"ai/speed/override/3/speed", 0, -1e6f, 1e6f},
    {"ai/speed/override/4/speed", 0, -1e6f, 1e6f}, {"ai/speed/override/5/speed", 0, -1e6f, 1e6f},
    {"ai/speed/override/6/speed", 0, -1e6f, 1e6f}, {"ai/speed/override/7/speed", 0, -1e6f, 1e6f},
};

TweakBool wheelieDo("ai/wheelie/do", false);
TweakFloat wheelieSafety("ai/wheelie/safety", 0.4f, 0, 0.99f);
TweakFloat lookBehind("ai/lookbehind", -2, -5, 5);
TweakFloat crossExtent("ai/obst/CrossExtent", 0.5f, 0, 2);
// Limits of a million either way are practically none, so readers cannot count on the sign of this
// value.
TweakFloat relVelMin("ai/obst/RelVelMin", 1, -1e6f, 1e6f);
TweakFloat overtakeMinDist("ai/overtake/min_dist", 0.5f, -1e6f, 1e6f);
TweakFloat overtakeMinDiff("ai/overtake/min_diff", 2, -1e6f, 1e6f);
TweakFloat swerve("ai/turning/swerve", 0.05f, 0, 1);
TweakFloat followAvoidAmount("ai/follow/avoid_amount", 0.2f, 0, 2);
TweakFloat followTargetDist("ai/follow/target_dist", 4, 0, 10);
TweakFloat followAggression("ai/follow/aggression", 0.1f, 0, 2);
TweakFloat turningAvoidAmount("ai/turning/avoid_amount", 0.3f, 0, 2);
TweakFloat forceOffset("ai/force_offset", 0, -2, 2);
TweakInt lookAheadStart("ai/speed/LookAheadStart", 5, 0, 10);
// Accepts up to 100, but PlanSpeed caps it at the 50 points of the window and writes the capped
// value back.
TweakInt lookAheadEnd("ai/speed/LookAheadEnd", 50, 0, 100);
TweakFloat distMultiplier("ai/speed/dist_multiplier", 1.5f, 0, 5);
TweakFloat offSplineTolerance("ai/speed/off_spline/tolerance", 0.3f, 0, 1);
TweakFloat offSplineLoss("ai/speed/off_spline/loss", 0.75f, 0, 10);
TweakFloat offSplineMin("ai/speed/off_spline/min", 0.5f, 0, 1);
TweakFloat splineCorrection("ai/turning/SplineCorrection", -0.5f, -1, 1);
TweakFloat turnSpeedMultBase("ai/turning/TurnSpeedMultBase", 1, 0, 5);
TweakFloat turnSpeedMultScale("ai/turning/TurnSpeedMultScale", 5, 0, 10);
TweakFloat angleMultStep("ai/turning/AngleMultStep", 0.8f, -1e6f, 1e6f);
TweakFloat tooFastAmount("ai/speed/TooFastAmount", 1, -1e6f, 1e6f);
TweakFloat accelMult("ai/speed/accelmult", 0.9f, -1e6f, 1e6f);
TweakFloat brakeMult("ai/speed/brakemult", 0.8f, -1e6f, 1e6f);
TweakFloat accelBoost("ai/accelboost", 2, 1, 2);
TweakFloat turnBoost("ai/turnboost", 2, 1, 2);
// Negative because it slows the bike. At a steady -12.8, going from 30 to 10 metres per second
// takes (900 - 100) / 25.6 = 31.25 metres.
TweakFloat brakingAccel("ai/speed/brakingaccel", -12.8f, -25, 0);

}  // namespace AiTweaks
