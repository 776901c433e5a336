// The computer riders' tuning: every "ai/" variable, read each time it is
// used. The circuit's ".aiparams" file sets them per track.
#pragma once

#include "core/types.h"

class TweakBool;
class TweakFloat;
class TweakFloatArray;
class TweakInt;

namespace AiTweaks {

// Registered and saved with the others; nothing reads them.
extern TweakInt framesToSkip;
extern TweakFloat slowDown, firstBikeSlowDown, speedMin, speedMax, forceAccelMult, overtakeMinDist, overtakeMinDiff;

extern TweakFloat lookaheadStartMin, lookaheadStartMax;
extern TweakFloat strengthMax, strengthMin, strengthSens;
extern TweakFloat accelDamp, brakeDamp, turnDamp, leanDamp;
extern TweakFloat speedClamp, approxMaxVel;
// Miles per hour at curvatures 0 .. curveMaxCurve.
extern TweakFloatArray curveSpeeds;
extern TweakFloat curveMaxCurve;
extern TweakBool speedUpdate;
extern TweakFloat forceSpeedMult;

// Eight spans of spline samples with a speed of their own (miles per hour).
constexpr i32 kOverrides = 8;
extern TweakInt overridePoint[kOverrides];
extern TweakInt overrideRange[kOverrides];
extern TweakFloat overrideSpeed[kOverrides];

extern TweakBool wheelieDo;
extern TweakFloat wheelieSafety;
extern TweakFloat lookBehind;
extern TweakFloat crossExtent, relVelMin;
extern TweakFloat swerve;
extern TweakFloat followAvoidAmount, followTargetDist, followAggression;
extern TweakFloat turningAvoidAmount;
extern TweakFloat forceOffset;
extern TweakInt lookAheadStart, lookAheadEnd;
extern TweakFloat distMultiplier;
extern TweakFloat offSplineTolerance, offSplineLoss, offSplineMin;
extern TweakFloat splineCorrection;
extern TweakFloat turnSpeedMultBase, turnSpeedMultScale, angleMultStep;
extern TweakFloat tooFastAmount, accelMult, brakeMult;
extern TweakFloat accelBoost, turnBoost;
extern TweakFloat brakingAccel;

// The built-in curvature-to-speed list (21 values, miles per hour).
constexpr u32 kBuiltInCurveCount = 21;
extern const f32 kBuiltInCurve[kBuiltInCurveCount];
constexpr u32 kCurveCapacity = 30;

}  // namespace AiTweaks
