// The bike parameter set's variables, registered in this order (the order
// of the settings dump and of a saved settings file).
#include "bike/bike_params.h"

namespace bike_params {

// The collision spheres' defaults: x, y, z, r in bike space.
constexpr f32 kSphereDefaults[BikeParams::CollVars::kSphereCount][4] = {
    {0, 0.41f, -0.4848f, 0.15f},  {0, 0.7273f, -1.0909f, 0.2121f}, {0, 0.6667f, -0.6061f, 0.2424f},
    {0, 0.7879f, -0.1818f, 0.2424f}, {0, 0.4242f, -0.9091f, 0.15f}, {0, 0.9091f, -1.4545f, 0.1818f},
    {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0},
};

}  // namespace bike_params

namespace BikeParams {

// The list follows the members' order in the header, and C++ builds members in that declared order
// whatever order is written here. Moving a field in the header therefore moves its place in the
// settings dump.
WheelVars::WheelVars(int i)
    : offset(TweakName::Format("bike/data/wheels/%d/Offset", i), 0, 0, 0),
      axis(TweakName::Format("bike/data/wheels/%d/Axis", i), 1, 0, 0),
      mass(TweakName::Format("bike/data/wheels/%d/Mass", i), 0, 0, 10),
      radius(TweakName::Format("bike/data/wheels/%d/Radius", i), 0, 0, 1),
      width(TweakName::Format("bike/data/wheels/%d/Width", i), 0, 0, 1),
      minPos(TweakName::Format("bike/data/wheels/%d/MinPos", i), 0, -2, 2),
      maxPos(TweakName::Format("bike/data/wheels/%d/MaxPos", i), 0, -2, 2),
      maxVel(TweakName::Format("bike/data/wheels/%d/MaxVel", i), 0, 0, 20),
      stiffness(TweakName::Format("bike/data/wheels/%d/Stiffness", i), 0, 0, 1000),
      damping(TweakName::Format("bike/data/wheels/%d/Damping", i), 0, 0, 50),
      spinRate(TweakName::Format("bike/data/wheels/%d/SpinRate", i), 0, 0, 20),
      lockRate(TweakName::Format("bike/data/wheels/%d/LockRate", i), 0, 0, 20) {}

// The index only picks the path, so the front and back brakes start with the same defaults and
// ranges. Per-brake differences come from the settings.
BrakeVars::BrakeVars(int i)
    : force(TweakName::Format("bike/data/brakes/%d/Force", i), 0, 0, 50),
      minVel(TweakName::Format("bike/data/brakes/%d/MinVel", i), 0, 0, 100),
      maxVel(TweakName::Format("bike/data/brakes/%d/MaxVel", i), 0, 0, 200),
      binData(TweakName::Format("bike/data/brakes/%d/BinData", i), 30, 0, 1),
      lockGrace(TweakName::Format("bike/data/brakes/%d/LockGrace", i), 0, 0, 1),
      lockRate(TweakName::Format("bike/data/brakes/%d/LockRate", i), 0, 0, 100) {}

// Here the index picks the default row as well as the path, so it has to stay within 0 to 9.
// CollSphereVars(1) starts at y 0.7273, z -1.0909 with radius 0.2121.
CollSphereVars::CollSphereVars(int i)
    : x(TweakName::Format("bike/coll/sphere/%d/x", i), bike_params::kSphereDefaults[i][0], -2, 2),
      y(TweakName::Format("bike/coll/sphere/%d/y", i), bike_params::kSphereDefaults[i][1], -2, 2),
      z(TweakName::Format("bike/coll/sphere/%d/z", i), bike_params::kSphereDefaults[i][2], -2, 2),
      r(TweakName::Format("bike/coll/sphere/%d/r", i), bike_params::kSphereDefaults[i][3], 0, 2) {}

// Six matches the filled rows of the default table. Rows 6 to 9 are zero, so a count of 7 takes in
// a sphere of radius 0 at the origin until its four values are set.
CollVars::CollVars()
    : numSpheres("bike/coll/num_spheres", 6, 0, 10),
      activate("bike/coll/activate", false),
      spheres{CollSphereVars(0), CollSphereVars(1), CollSphereVars(2), CollSphereVars(3), CollSphereVars(4),
              CollSphereVars(5), CollSphereVars(6), CollSphereVars(7), CollSphereVars(8), CollSphereVars(9)} {}

// Objects in one source file are built from top to bottom, which gives the registration order. The
// default table is constexpr, so it is ready before any of these constructors run.
BodyVars body;
LeanAngleVars leanAngle;
LeanRateVars leanRate;
TurnForceVars turnForce;
LeanScaleVars leanScale;
ForceVars force;
WheelsVars wheels;
WheelLockVars wheelLock;
// Elements are built in index order, so all of wheel 0's variables register before wheel 1's.
WheelVars wheel[2] = {WheelVars(0), WheelVars(1)};
PowerslideVars powerslide;
RiderPosVars riderPos;
GearboxVars gearbox;
EngineVars engine;
BrakeVars brake[2] = {BrakeVars(0), BrakeVars(1)};
BrakesVars brakes;
ControlVars control;
CrashVars crash;
JitterVars jitter;
StuntsVars stunts;
WobbleVars wobble;
SetupVars setup;
CollSizeVars collSize;
CollVars coll;
LimitVars limits;
EngineTempVars engineTemp;
RainyVars rainy;
WheelbaseVars wheelbase;
HandlingVars handling;
VisualVars visual;
BrindleVars brindle;
SwitchVars switches;

}  // namespace BikeParams
