// The riders' tuning ("rider/..." and "display/rider/..."), read each time
// it is used.
#pragma once

class TweakBool;
class TweakFloat;
class TweakInt;

namespace RiderTweaks {

extern TweakFloat stopVel, startVel, maxGentleSpeed, maxDonutVel;
extern TweakFloat tiltMin, tiltMax;
extern TweakFloat gearchangeStart, gearchangeStep, gearchangeEnd;
extern TweakFloat lookBackDist;
extern TweakInt maxBetweenLookBack, maxLookBackTime;
extern TweakInt endRaceLookAhead;
extern TweakFloat endRaceMaxCurvature;
// "rider/fakecrash/...".
extern TweakFloat collisionHard, collisionMedium, collisionGentle, collisionSoft;
extern TweakFloat steerHard, steerGentle, slideHard, slideGentle, leanHard, leanGentle;
// Falls.
extern TweakFloat tumbleVel, recoverVel, accel, highsideThresh;
// "rider/endoslow_thresh": the slow-fall limit of failed endos and wheelies alike.
extern TweakFloat endoSlowThresh;
extern TweakInt ownBikeCollideTime, maxCollisionRepeat;
extern TweakFloat slowReboundVel;
extern TweakBool pauseOnCrash;

}  // namespace RiderTweaks
