/*
 * Defines the global tuning values that the rider code reads by name. Each number is built from a
 * path, a starting value and the two ends of its range; the one switch has only a path and a
 * starting value. The objects hold no logic, so relations between values rest on the numbers
 * alone.
 */
#include "racers/rider_tweaks.h"

#include "core/tweak/tweak_kinds.h"

namespace RiderTweaks {

TweakFloat stopVel("rider/stop_vel", 0.02f, 0.0f, 10.0f);
TweakFloat startVel("rider/start_vel", 0.5f, 0.0f, 10.0f);
TweakFloat maxGentleSpeed("rider/max_gentle_speed", 150.0f, 0.0f, 500.0f);
TweakFloat maxDonutVel("rider/max_donut_vel", 235.0f, 0.0f, 1000.0f);
TweakFloat tiltMin("rider/tilt/min", -1.0f, -1.0f, 1.0f);
TweakFloat tiltMax("rider/tilt/max", 1.0f, -1.0f, 1.0f);
// The step carries its own sign. The end lies below the start, so the step is negative: ten steps
// of -0.1 lead from 4.0 to 3.0.
TweakFloat gearchangeStart("rider/gearchange_start", 4.0f, -10.0f, 10.0f);
TweakFloat gearchangeStep("rider/gearchange_step", -0.1f, -1.0f, 1.0f);
TweakFloat gearchangeEnd("rider/gearchange_end", 3.0f, -10.0f, 10.0f);
TweakFloat lookBackDist("rider/look_back_dist", 20.0f, 0.0f, 1000.0f);
// The ranges of both look-back times start at 1, not 0.
TweakInt maxBetweenLookBack("rider/max_betwen_look_back", 3200, 1, 100000);
TweakInt maxLookBackTime("rider/max_look_back_time", 100, 1, 10000);
TweakInt endRaceLookAhead("rider/end_race_look_ahead", 30, 0, 1000);
TweakFloat endRaceMaxCurvature("rider/end_race_max_curvature", 0.2f, 0.0f, 1.0f);
// The four starting values fall from hard to soft, 0.1, 0.09, 0.07 and 0.02. All share one range,
// so a change to one must mind its neighbours.
TweakFloat collisionHard("rider/fakecrash/collision_hard", 0.1f, 0.0f, 100.0f);
TweakFloat collisionMedium("rider/fakecrash/collision_medium", 0.09f, 0.0f, 100.0f);
TweakFloat collisionGentle("rider/fakecrash/collision_gentle", 0.07f, 0.0f, 100.0f);
TweakFloat collisionSoft("rider/fakecrash/collision_soft", 0.02f, 0.0f, 100.0f);
TweakFloat steerHard("rider/fakecrash/steer_hard", 2.2f, 0.0f, 100.0f);
TweakFloat steerGentle("rider/fakecrash/steer_gentle", 2.0f, 0.0f, 100.0f);
TweakFloat slideHard("rider/fakecrash/slide_hard", 0.2f, 0.0f, 100.0f);
TweakFloat slideGentle("rider/fakecrash/slide_gentle", 0.7f, 0.0f, 100.0f);
TweakFloat leanHard("rider/fakecrash/lean_hard", 2.0f, 0.0f, 100.0f);
TweakFloat leanGentle("rider/fakecrash/lean_gentle", 1.9f, 0.0f, 100.0f);
TweakFloat tumbleVel("rider/tumble_vel", 0.3f, 0.0f, 2.0f);
TweakFloat recoverVel("rider/recover_vel", 0.1f, 0.0f, 2.0f);
TweakFloat accel("rider/accel", 0.01f, 0.0f, 1.0f);
TweakFloat highsideThresh("rider/highside_thresh", 6.0f, 0.0f, 30.0f);
TweakFloat endoSlowThresh("rider/endoslow_thresh", 0.5f, 0.0f, 5.0f);
TweakInt ownBikeCollideTime("rider/own_bike_collide_time", 60, 0, 600);
TweakInt maxCollisionRepeat("rider/max_collision_repeat", 120, 0, 600);
TweakFloat slowReboundVel("rider/slowrebound_vel", 0.2f, 0.0f, 2.0f);
TweakBool pauseOnCrash("rider/pause_on_crash", false);

}  // namespace RiderTweaks
