// The bike parameter set: every number that shapes a bike's handling, as
// tweak variables under "bike/data/", "bike/" and "brindle/". It is ONE
// global set, not one per bike: a bike's parameter files (plain settings
// files) assign it just before the bike's body copies what it needs
// (BikeBody::Setup), so the set holds the values of the bike loaded or
// re-tuned last. The per-step code reads the live handling variables (the
// "bike/fall/", "brindle/" families and the like) straight from here, the
// same for every bike.
//
// Every setting is clamped to its variable's range (each array value by
// itself); a default is what the variable holds before any file sets it and
// is not clamped ("brindle/slipstream/peak_draft" reads 200 until it is
// set). An array's count is the number of values its last setting gave.
//
// The groups below follow the paths; a member's name is its leaf.
#pragma once

#include "core/tweak/tweak_kinds.h"

namespace BikeParams {

// "bike/data/body/"
struct BodyVars {
    // A TweakVec3 takes its x, y and z defaults after the path and no range, while a TweakFloat
    // takes default, lowest and highest. So 0, 0, 0 here is a zero vector, but 0, 0, 2 on Mass is
    // a default of 0 within 0 to 2.
    TweakVec3 resistance{"bike/data/body/Resistance", 0, 0, 0};
    TweakVec3 angResistance{"bike/data/body/AngResistance", 0, 0, 0};
    // Zero is both the default and inside the range, so clamping does not make the mass positive.
    // The bike's settings must supply it before BikeBody::Setup runs.
    TweakFloat mass{"bike/data/body/Mass", 0, 0, 2};
    TweakFloat friction{"bike/data/body/Friction", 0, 0, 5};
    TweakFloat hardness{"bike/data/body/Hardness", 0, 0, 5};
    TweakFloat deactivateTime{"bike/data/body/DeactivateTime", 0, 0, 5};
    TweakFloat closeCollision{"bike/data/body/CloseCollision", 0, 0, 5};
    TweakInt minDeactivateCollisions{"bike/data/body/MinDeactivateCollisions", 0, 0, 5};
    TweakFloat width{"bike/data/body/Width", 0, 0, 2};
    TweakFloat height{"bike/data/body/Height", 0, 0, 2};
    TweakFloat length{"bike/data/body/Length", 0, 0, 3};
    TweakFloat gravScale{"bike/data/body/GravScale", 0, 0, 5};
    TweakFloat airResistance{"bike/data/body/AirResistance", 0, 0, 5};
    // Min, Mid and Max are clamped one at a time and nothing here keeps them in rising order.
    // Setting only Min to 0.6 leaves Mid at its default 0.4, below it.
    TweakFloat riderAirResistanceMin{"bike/data/body/RiderAirResistanceMin", 0, 0, 10};
    TweakFloat riderAirResistanceMid{"bike/data/body/RiderAirResistanceMid", 0.4f, 0, 10};
    TweakFloat riderAirResistanceMax{"bike/data/body/RiderAirResistanceMax", 0.8f, 0, 10};
    TweakFloat xAirGravScale{"bike/data/body/xAirGravScale", 1.5f, 0, 5};
    // Only y and z can be tuned; there is no x variable beside them.
    TweakFloat cofmY{"bike/data/body/cofm_y", 0.5f, -2, 2};
    TweakFloat cofmZ{"bike/data/body/cofm_z", -0.5f, -2, 2};
};

// "bike/data/lean/angle/" (the lean the rider seeks, by speed)
struct LeanAngleVars {
    // Clamping works value by value and the count follows the setting: 0.2, 0.5, 1.4 is held as
    // 0.2, 0.5, 1 with a count of 3. Readers must go by that count and not assume a full curve.
    TweakFloatArray curve{"bike/data/lean/angle/Curve", 20, 0, 1};
    // This curve's values may reach 180 where Curve's stop at 1, and its count is its own, so the
    // two need not have the same number of points.
    TweakFloatArray crashCurve{"bike/data/lean/angle/CrashCurve", 20, 0, 180};
    TweakFloat max{"bike/data/lean/angle/Max", 0, 0, 90};
    TweakFloat velMax{"bike/data/lean/angle/VelMax", 0, 0, 150};
    // This one may be negative, unlike the setting with the same leaf under
    // "bike/data/lean/rate/", which is held to 0 to 1.
    TweakFloat frictionScale{"bike/data/lean/angle/FrictionScale", 0, -2, 2};
};

// "bike/data/lean/Rate/" and the two lower-case "bike/data/lean/rate/"
struct LeanRateVars {
    TweakFloatArray curve{"bike/data/lean/Rate/Curve", 20, 0, 1};
    TweakFloat torqueMax{"bike/data/lean/Rate/TorqueMax", 0, 0, 5};
    TweakFloat damping{"bike/data/lean/Rate/Damping", 0, 0, 15};
    TweakFloat velMax{"bike/data/lean/Rate/VelMax", 0, 0, 150};
    TweakFloat brakeScale{"bike/data/lean/Rate/BrakeScale", 0, -2, 2};
    TweakFloat accScale{"bike/data/lean/Rate/AccScale", 0, -2, 2};
    // These two paths spell "rate" in lower case while the others in the group use "Rate". The
    // path is the name a settings file uses, so changing the case for tidiness would change the
    // setting's name.
    TweakFloat frictionScale{"bike/data/lean/rate/FrictionScale", 0, 0, 1};
    TweakFloat steerBias{"bike/data/lean/rate/SteerBias", 0, 0, 1};
};

// "bike/data/lean/TurnForce/"
struct TurnForceVars {
    // Curve and AngleScale below are set separately and may differ in count, so an index worked
    // out for one is not valid for the other.
    TweakFloatArray curve{"bike/data/lean/TurnForce/Curve", 20, 0, 1};
    TweakFloat max{"bike/data/lean/TurnForce/Max", 0, 0, 50};
    TweakFloat velMax{"bike/data/lean/TurnForce/VelMax", 0, 0, 150};
    TweakFloat dragMax{"bike/data/lean/TurnForce/DragMax", 0, 0, 10};
    TweakFloat noAccScale{"bike/data/lean/TurnForce/NoAccScale", 0, 0, 2};
    TweakFloatArray angleScale{"bike/data/lean/TurnForce/AngleScale", 20, 0, 1};
};

// "bike/data/lean/Angle/" (upper case: how brakes and throttle change the lean)
struct LeanScaleVars {
    // The range runs from -2 to 2, so a curve may change sign along its length. Its path differs
    // from the lean angle group's only in the capital A, and the leaf names also differ, so take
    // care over which group a setting belongs to.
    TweakFloatArray brakeScale{"bike/data/lean/Angle/BrakeScale", 20, -2, 2};
    TweakFloat brakeScaleVelMax{"bike/data/lean/Angle/BrakeScaleVelMax", 60, 0, 200};
    TweakFloatArray accScale{"bike/data/lean/Angle/AccScale", 20, -2, 2};
    TweakFloat accScaleVelMax{"bike/data/lean/Angle/AccScaleVelMax", 60, 0, 200};
    TweakFloat accRate{"bike/data/lean/Angle/AccRate", 0, 0, 1};
};

// "bike/data/force/": heights of the points the forces act at
struct ForceVars {
    // All four points may lie as low as -0.5 and as high as 1.5; a file's -0.8 is held as -0.5.
    // Only the floor point starts away from 0.
    TweakFloat frontForcePoint{"bike/data/force/FrontForcePoint", 0, -0.5f, 1.5f};
    TweakFloat backForcePoint{"bike/data/force/BackForcePoint", 0, -0.5f, 1.5f};
    TweakFloat riderForcePoint{"bike/data/force/RiderForcePoint", 0, -0.5f, 1.5f};
    TweakFloat floorForcePoint{"bike/data/force/FloorForcePoint", 0.5f, -0.5f, 1.5f};
};

// "bike/data/wheels/" (both tyres)
struct WheelsVars {
    // This is the middle choice of the wheelbase set-up. The two ends are rakeMinWheelbase and
    // rakeMaxWheelbase in SetupVars, which share its range of 0 to 5, and nothing here keeps this
    // value between them.
    TweakFloat wheelbase{"bike/data/wheels/Wheelbase", 0, 0, 5};
    TweakFloat friction{"bike/data/wheels/Friction", 0, 0, 15};
    TweakFloat spinDriveScale{"bike/data/wheels/SpinDriveScale", 1, 0, 1};
    TweakFloat spinSlideScale{"bike/data/wheels/SpinSlideScale", 0.5f, 0, 1};
    TweakFloat lockDriveScale{"bike/data/wheels/LockDriveScale", 0.5f, 0, 1};
    // The two lock slide scales may go up to 10, so they can enlarge a force as well as reduce it;
    // the spin and lock scales above them stop at 1.
    TweakFloat frontLockSlideScale{"bike/data/wheels/FrontLockSlideScale", 0.5f, 0, 10};
    TweakFloat backLockSlideScale{"bike/data/wheels/BackLockSlideScale", 0.5f, 0, 10};
    TweakFloat spinRevScale{"bike/data/wheels/SpinRevScale", 0, 0, 2};
    TweakFloat donutForceScale{"bike/data/wheels/DonutForceScale", 0, 0, 10};
    TweakFloat donutSpeed{"bike/data/wheels/DonutSpeed", 40, 0, 60};
    TweakFloat frontSlideForceMax{"bike/data/wheels/FrontSlideForceMax", 0, 0, 100};
    TweakFloat frontDriveForceMax{"bike/data/wheels/FrontDriveForceMax", 0, 0, 100};
    TweakFloat frontBrakeForceMax{"bike/data/wheels/FrontBrakeForceMax", 0, 0, 100};
    TweakFloat backSlideForceMax{"bike/data/wheels/BackSlideForceMax", 0, 0, 100};
    // This is the middle choice for dry tyres, whose soft and hard ends are in SetupVars. Wet
    // tyres have a middle value of their own there, so changing this one does not change that
    // setting.
    TweakFloat backDriveForceMax{"bike/data/wheels/BackDriveForceMax", 0, 0, 100};
    TweakFloat backBrakeForceMax{"bike/data/wheels/BackBrakeForceMax", 0, 0, 100};
    TweakFloat frontReactionScale{"bike/data/wheels/FrontReactionScale", 0, 0, 1};
    TweakFloat backReactionScale{"bike/data/wheels/BackReactionScale", 0, 0, 1};
};

// "bike/data/wheels/lock/"
struct WheelLockVars {
    TweakFloat leanTorqueLossScale{"bike/data/wheels/lock/LeanTorqueLossScale", 0.5f, 0, 1};
    TweakFloat leanDampingLossScale{"bike/data/wheels/lock/LeanDampingLossScale", 0.5f, 0, 1};
    // MinSpeed and FullOnSpeed both start at 200, the top of their range, so the span between them
    // is empty until they are set. They are clamped separately, so a file must itself keep
    // MinSpeed the lower one.
    TweakFloat minSpeed{"bike/data/wheels/lock/MinSpeed", 200, 0, 200};
    TweakFloat fullOnSpeed{"bike/data/wheels/lock/FullOnSpeed", 200, 0, 200};
    TweakFloat frontLockedMaxLean{"bike/data/wheels/lock/FrontLockedMaxLean", 90, 0, 90};
    // The range is lopsided: a setting may go down to -10000 but a 2 is held as 1.
    TweakFloat frontLockedMinSideForceMult{"bike/data/wheels/lock/FrontLockedMinSideForceMult", 0, -10000, 1};
    TweakFloat frontLockedCounterForceMax{"bike/data/wheels/lock/FrontLockedCounterForceMax", 5, 0, 100};
    TweakFloat frontLockedLeanAbilityLoss{"bike/data/wheels/lock/FrontLockedLeanAbilityLoss", 1, 0, 1};
};

// "bike/data/wheels/0/" (front) and "bike/data/wheels/1/" (back)
struct WheelVars {
    // There is no default constructor, so each element of the wheel array must be given its index
    // where it is defined. The defaults and ranges are in that constructor, in bike_params.cpp,
    // and not beside the fields as in the other groups.
    explicit WheelVars(int index);
    TweakVec3 offset;
    TweakVec3 axis;
    TweakFloat mass;
    // The wheel contact tests treat half of a wheel's width as the tyre's radius and the rest of
    // the wheel's radius as the rim. A wheel of radius 0.3 and width 0.1 gives a tyre of 0.05 on a
    // rim of 0.25, so width must stay below twice the radius for the rim to be positive.
    TweakFloat radius;
    TweakFloat width;
    // MinPos and MaxPos both start at 0 and are clamped separately to -2 to 2, so a file can give
    // them in the wrong order and both values are kept.
    TweakFloat minPos;
    TweakFloat maxPos;
    TweakFloat maxVel;
    TweakFloat stiffness;
    TweakFloat damping;
    TweakFloat spinRate;
    TweakFloat lockRate;
};

// "bike/data/powerslide/"
struct PowerslideVars {
    TweakFloat magnitude{"bike/data/powerslide/magnitude", 0.05f, 0, 1};
    TweakFloat minlean{"bike/data/powerslide/minlean", 0, 0, 90};
    // The range ends just short of 1, so a setting of 1 is held as 0.99.
    TweakFloat minacc{"bike/data/powerslide/minacc", 0, 0, 0.99f};
};

// "bike/data/RiderPos/": the rider's weight shift
struct RiderPosVars {
    TweakFloat frontTiltModifier{"bike/data/RiderPos/FrontTiltModifier", 0, 0, 5};
    TweakFloat frontTiltDefault{"bike/data/RiderPos/FrontTiltDefault", 0, 0, 5};
    TweakFloatArray backTiltModifierCurve{"bike/data/RiderPos/BackTiltModifierCurve", 10, 0, 4};
    TweakFloat backTiltModifier{"bike/data/RiderPos/BackTiltModifier", 0, 0, 10};
    TweakFloat backTiltModifierMinSpeed{"bike/data/RiderPos/BackTiltModifierMinSpeed", 0, 0, 100};
    TweakFloat backTiltDefault{"bike/data/RiderPos/BackTiltDefault", 0, 0, 5};
    TweakFloat backTiltDefaultMinSpeed{"bike/data/RiderPos/BackTiltDefaultMinSpeed", 0, 0, 100};
    TweakFloat brakeModifier{"bike/data/RiderPos/BrakeModifier", 0, 0, 5};
    TweakFloat accModifier{"bike/data/RiderPos/AccModifier", 0, 0, 5};
};

// "bike/data/gearbox/"
struct GearboxVars {
    // The gear count and the per-gear arrays are separate settings. A file can ask for six gears
    // and list five ratios, in which case the ratio array's count is 5 and the sixth gear has no
    // ratio from that setting.
    TweakInt nGears{"bike/data/gearbox/NGears", 0, 0, 10};
    // The range starts at -1, so a negative ratio passes the clamp.
    TweakFloatArray ratio{"bike/data/gearbox/Ratio", 10, -1, 5};
    // The shift points are clamped only to 0 to 20000 and are not compared with each other. An
    // up-shift at 12000 and a down-shift at 12500 for the same gear are both kept.
    TweakFloatArray upShiftRpm{"bike/data/gearbox/UpShiftRPM", 10, 0, 20000};
    TweakFloatArray upShiftRpmMin{"bike/data/gearbox/UpShiftRPMmin", 10, 0, 20000};
    TweakFloatArray downShiftRpm{"bike/data/gearbox/DownShiftRPM", 10, 0, 20000};
    TweakFloat ratioMultiplier{"bike/data/gearbox/RatioMultiplier", 0, 0, 50};
    TweakFloat changeTime{"bike/data/gearbox/ChangeTime", 0, 0, 5};
    TweakFloat reverseSpeed{"bike/data/gearbox/ReverseSpeed", 0, 0, 20};
    TweakFloat reverseForce{"bike/data/gearbox/ReverseForce", 0, 0, 100};
    TweakFloat minacc{"bike/data/gearbox/minacc", 0.01f, 0, 1};
    TweakFloat maxangle{"bike/data/gearbox/maxangle", 10, 0, 90};
};

// "bike/data/engine/"
struct EngineVars {
    TweakFloat torqueMax{"bike/data/engine/TorqueMax", 0, 0, 5};
    TweakFloat torqueExtra{"bike/data/engine/TorqueExtra", 0, 0, 5};
    TweakFloatArray torqueBoost{"bike/data/engine/TorqueBoost", 10, 0, 5};
    TweakFloat torqueBoostSlow{"bike/data/engine/TorqueBoostSlow", 1, 0, 5};
    TweakFloat torqueBoostSlowMaxSpeed{"bike/data/engine/TorqueBoostSlow_MaxSpeed", 60, 0, 100};
    // MinRevs and MaxRevs both start at 0, so the rev span is zero until a bike's settings give
    // both.
    TweakFloat minRevs{"bike/data/engine/MinRevs", 0, 0, 20000};
    TweakFloat maxRevs{"bike/data/engine/MaxRevs", 0, 0, 20000};
    TweakFloat revRate{"bike/data/engine/RevRate", 0, 0, 20};
    TweakFloat friction{"bike/data/engine/Friction", 0, 0, 100};
    TweakFloat lowSpeedFriction{"bike/data/engine/LowSpeedFriction", 0, 0, 2};
    TweakFloat lowSpeedFrictionMaxVel{"bike/data/engine/LowSpeedFrictionMaxVel", 30, 0, 200};
    TweakFloatArray binData{"bike/data/engine/BinData", 20, 0, 1};
    // The engine sound's model (1..9; another value the default sound).
    TweakInt engineModel{"bike/data/engine/EngineModel", 0, 0, 9};
};

// "bike/data/brakes/0/" (front) and "bike/data/brakes/1/" (back)
struct BrakeVars {
    // The index names the brake in every path; as with the wheels, the array's definition must
    // pass it for each element.
    explicit BrakeVars(int index);
    TweakFloat force;
    TweakFloat minVel;
    TweakFloat maxVel;
    TweakFloatArray binData;
    TweakFloat lockGrace;
    TweakFloat lockRate;
};

// "bike/data/brakes/" (both)
struct BrakesVars {
    // The automatic amounts add up to 1 by default, but nothing holds that sum. Raising the front
    // to 0.8 alone gives 1.2 in total, so change both to keep the same overall braking.
    TweakFloat frontBrakeAutoAmount{"bike/data/brakes/FrontBrakeAutoAmount", 0.6f, 0, 1};
    TweakFloat backBrakeAutoAmount{"bike/data/brakes/BackBrakeAutoAmount", 0.4f, 0, 1};
    TweakFloat brakeFadeoutLevel{"bike/data/brakes/_brake_fadeout_level", 0.1f, 0, 0.5f};
};

// "bike/data/control/": how fast the smoothed inputs follow the controls
struct ControlVars {
    TweakFloat accRate{"bike/data/control/AccRate", 0, 0, 10};
    TweakFloat accRateReturn{"bike/data/control/AccRateReturn", 0, 0, 10};
    TweakFloat steerRate{"bike/data/control/SteerRate", 0, 0, 10};
    TweakFloat steerRateReturn{"bike/data/control/SteerRateReturn", 0, 0, 10};
    TweakFloat brakeRate{"bike/data/control/BrakeRate", 0, 0, 10};
    TweakFloat brakeRateReturn{"bike/data/control/BrakeRateReturn", 0, 0, 10};
    // The front and back brakes have rates of their own, starting at 2 and 4, while the plain
    // brake pair above starts at 0. Setting BrakeRate does not alter these.
    TweakFloat frontBrakeRate{"bike/data/control/FrontBrakeRate", 2, 0, 10};
    TweakFloat frontBrakeRateReturn{"bike/data/control/FrontBrakeRateReturn", 4, 0, 10};
    TweakFloat backBrakeRate{"bike/data/control/BackBrakeRate", 2, 0, 10};
    TweakFloat backBrakeRateReturn{"bike/data/control/BackBrakeRateReturn", 4, 0, 10};
    TweakFloat riderPosRate{"bike/data/control/RiderPosRate", 0, 0, 10};
    TweakFloat riderPosRateReturn{"bike/data/control/RiderPosRateReturn", 0, 0, 10};
    TweakFloat doubletapRate{"bike/data/control/doubletap/rate", 0.8f, 0, 5};
    TweakFloat doubletapReturn{"bike/data/control/doubletap/return", 0.02f, 0, 1};
};

// "bike/data/crash/"
struct CrashVars {
    TweakFloat maxBumpVel{"bike/data/crash/MaxBumpVel", 0, 0, 100};
    TweakFloat maxSlideVel{"bike/data/crash/MaxSlideVel", 0, 0, 100};
    TweakFloat maxAngVel{"bike/data/crash/MaxAngVel", 0, 0, 100};
    TweakFloat slideCrashTime{"bike/data/crash/SlideCrashTime", 0, 0, 2};
};

// "bike/data/jitter/"
struct JitterVars {
    TweakFloat minsideforce{"bike/data/jitter/minsideforce", 5, 0, 20};
    // Negative by default, and the range allows either sign, so a file that gives 5 in place of -5
    // reverses the sign of the term and is not corrected.
    TweakFloat sideforcemult{"bike/data/jitter/sideforcemult", -5, -20, 20};
    TweakFloat spinscalemult{"bike/data/jitter/spinscalemult", 0.1f, -1, 1};
};

// "bike/data/stunts/"
struct StuntsVars {
    TweakFloat steerAdjust{"bike/data/stunts/SteerAdjust", 1, 0, 1};
    TweakFloat wheelieAutoTorqueDamping{"bike/data/stunts/wheelie/AutoTorqueDamping", 0.005f, 0, 1};
    TweakFloat wheelieAutoAmount{"bike/data/stunts/wheelie/AutoAmount", 3, 0, 10};
    TweakFloat wheelieDamping{"bike/data/stunts/wheelie/damping", 1, 0, 1};
    TweakFloat wheelieDrageffect{"bike/data/stunts/wheelie/drageffect", 0.1f, 0, 1};
    TweakFloat endoDamping{"bike/data/stunts/endo/damping", 0.25f, 0, 1};
    TweakFloat endoDrageffect{"bike/data/stunts/endo/drageffect", 0.1f, 0, 1};
};

// "bike/data/wobble/"
struct WobbleVars {
    // With limits of a million either way, the three brake values are in effect unclamped. Only
    // Mag and Freq below have a range that would catch a badly mistyped value.
    TweakFloat brakemin{"bike/data/wobble/brakemin", -5, -1000000, 1000000};
    TweakFloat brakescale{"bike/data/wobble/brakescale", 2, -1000000, 1000000};
    TweakFloat brakemax{"bike/data/wobble/brakemax", 10, -1000000, 1000000};
    TweakFloat mag{"bike/data/wobble/Mag", 0, 0, 5};
    TweakFloat freq{"bike/data/wobble/Freq", 3, 0, 10};
};

// "bike/data/setup/": the low and high ends of the set-up choices (the
// middle of most is the plain parameter)
struct SetupVars {
    // The wet set has soft, medium and hard values, while the dry set has only soft and hard, its
    // middle being wheels.backDriveForceMax. These are whole forces and not multipliers, so a
    // choice left unset reads 0.
    TweakFloat wetSoftBackDriveForceMax{"bike/data/setup/tyres/wet/soft_BackDriveForceMax", 0, 0, 100};
    TweakFloat wetMedBackDriveForceMax{"bike/data/setup/tyres/wet/med_BackDriveForceMax", 0, 0, 100};
    TweakFloat wetHardBackDriveForceMax{"bike/data/setup/tyres/wet/hard_BackDriveForceMax", 0, 0, 100};
    TweakFloat drySoftBackDriveForceMax{"bike/data/setup/tyres/dry/soft_BackDriveForceMax", 0, 0, 100};
    TweakFloat dryHardBackDriveForceMax{"bike/data/setup/tyres/dry/hard_BackDriveForceMax", 0, 0, 100};
    // The lowest multiplier allowed is 0.1, so a file cannot bring the drag multiplier to zero or
    // make it negative.
    TweakFloat dragSoftMultiplier{"bike/data/setup/tyres/drag/soft_multiplier", 1.2f, 0.1f, 10};
    TweakFloat dragMedMultiplier{"bike/data/setup/tyres/drag/med_multiplier", 1, 0.1f, 10};
    TweakFloat dragHardMultiplier{"bike/data/setup/tyres/drag/hard_multiplier", 0.8f, 0.1f, 10};
    // Only the ends are held here; the middle is the plain Stiffness or Damping of wheel 0 for the
    // front and wheel 1 for the rear. The ranges match those of the plain values.
    TweakFloat frontMinStiffness{"bike/data/setup/suspension/front/min_stiffness", 0, 0, 1000};
    TweakFloat frontMaxStiffness{"bike/data/setup/suspension/front/max_stiffness", 0, 0, 1000};
    TweakFloat frontMinDamping{"bike/data/setup/suspension/front/min_damping", 0, 0, 50};
    TweakFloat frontMaxDamping{"bike/data/setup/suspension/front/max_damping", 0, 0, 50};
    TweakFloat rearMinStiffness{"bike/data/setup/suspension/rear/min_stiffness", 0, 0, 1000};
    TweakFloat rearMaxStiffness{"bike/data/setup/suspension/rear/max_stiffness", 0, 0, 1000};
    TweakFloat rearMinDamping{"bike/data/setup/suspension/rear/min_damping", 0, 0, 50};
    TweakFloat rearMaxDamping{"bike/data/setup/suspension/rear/max_damping", 0, 0, 50};
    TweakFloat rakeMinWheelbase{"bike/data/setup/raketrail/min_wheelbase", 0, 0, 5};
    TweakFloat rakeMaxWheelbase{"bike/data/setup/raketrail/max_wheelbase", 0, 0, 5};
    // All three start at 1, so the gear choices do not differ until a file sets them. The medium
    // choice has its own variable, so it is not fixed at 1.
    TweakFloat gearLowMultiplier{"bike/data/setup/gearratios/low_multiplier", 1, 0, 50};
    TweakFloat gearMedMultiplier{"bike/data/setup/gearratios/med_multiplier", 1, 0, 50};
    TweakFloat gearHighMultiplier{"bike/data/setup/gearratios/high_multiplier", 1, 0, 50};
};

// "bike/data/coll/": the bike's collision size
struct CollSizeVars {
    // These limits let negative sizes through, so a file must give the proper sign itself.
    TweakFloat width{"bike/data/coll/width", 0, -1000000, 1000000};
    TweakFloat length{"bike/data/coll/length", 0, -1000000, 1000000};
    TweakFloat height{"bike/data/coll/height", 0, -1000000, 1000000};
};

// "bike/coll/sphere/N/": one collision sphere of the frame, bike space
struct CollSphereVars {
    // The index must be below kSphereCount, since the constructor uses it to read the table of
    // defaults.
    explicit CollSphereVars(int index);
    TweakFloat x;
    TweakFloat y;
    TweakFloat z;
    TweakFloat r;
};

// "bike/coll/"
struct CollVars {
    // Changing this means changing the list of spheres in the CollVars constructor: too few
    // entries fail to compile because a sphere has no default constructor, and too many do not
    // fit. The upper limit of numSpheres is a separate literal 10 and must be moved with it.
    static constexpr int kSphereCount = 10;
    CollVars();
    // This is the only integer limit on the spheres, and it is separate from their values:
    // lowering it does not clear the settings of the spheres above it.
    TweakInt numSpheres;
    TweakBool activate;
    CollSphereVars spheres[kSphereCount];
};

// "bike/": limits the controls obey and the shown revs
struct LimitVars {
    TweakFloat pitlaneSpeedLimit{"bike/pitlane_speed_limit", 60.5f, 0, 100};
    TweakFloat pitlaneSpeedLimitSens{"bike/pitlane_speed_limit_sens", 0.5f, 0, 1};
    TweakFloat defaultSlowdownTopspeed{"bike/default_slowdown_topspeed", 30, 0, 300};
    TweakFloat speedMultiplier{"bike/speed_multiplier", 1, 0, 2};
    TweakBool dontFudgeSpeedo{"bike/dont_fudge_speedo", false};
    // The three settings are whole numbers from 0 to 255. Min and Return start at 255, the top, so
    // by default there is no room between Min and the top of the range.
    TweakInt tractionControlRate{"bike/traction_control/rate", 19, 0, 255};
    TweakInt tractionControlReturn{"bike/traction_control/return", 255, 0, 255};
    TweakInt tractionControlMin{"bike/traction_control/min", 255, 0, 255};
    TweakFloat fakeRevsMin{"bike/fakerevs/min", 6000, 0, 15000};
    TweakFloat fakeRevsMax{"bike/fakerevs/max", 14000, 0, 15000};
    // By default the span from Min to Max is 8000, which is 16 times IncRate but over 53 times
    // DecRate. Changing either end changes those proportions too.
    TweakFloat fakeRevsIncrate{"bike/fakerevs/incrate", 500, 0, 15000};
    TweakFloat fakeRevsDecrate{"bike/fakerevs/decrate", 150, 0, 15000};
};

// "bike/enginetemp/"
struct EngineTempVars {
    // The defaults lie very close to 1, so small edits are large ones: 0.9999 is five times as far
    // from 1 as 0.99998.
    TweakFloat decrease{"bike/enginetemp/decrease", 0.99998f, 0, 1};
    TweakFloat decrease2{"bike/enginetemp/decrease2", 0.99995f, 0, 1};
    TweakFloat minrevs{"bike/enginetemp/minrevs", 6000, 0, 20000};
    TweakFloat incrate{"bike/enginetemp/incrate", 0.0133f, 0, 0.1f};
    // By default the marks rise from 0 through 10 and 50 to 60. Each is clamped to 0 to 100 by
    // itself, so raising critical to 70 without moving max would put it above max.
    TweakFloat min{"bike/enginetemp/min", 0, 0, 100};
    TweakFloat cold{"bike/enginetemp/cold", 10, 0, 100};
    TweakFloat critical{"bike/enginetemp/critical", 50, 0, 100};
    TweakFloat max{"bike/enginetemp/max", 60, 0, 100};
    TweakFloat accelModifier{"bike/enginetemp/AccelModifier", 1, 0, 5};
};

// "bike/rainy/": the wet race
struct RainyVars {
    TweakFloat powerslideFactor{"bike/rainy/powerslide_factor", 1.2f, 0, 10};
    // The settings with "sim" in their names are separate variables, not scales on the plain ones,
    // so tuning the plain value leaves its partner alone.
    TweakFloat simPowerslideFactor{"bike/rainy/sim_powerslide_factor", 1.3f, 0, 10};
    TweakFloat overrevMag{"bike/rainy/overrev/mag", 0.8f, 0, 10};
    TweakFloat overrevFriction{"bike/rainy/overrev/friction", 0.4f, 0, 10};
    TweakFloat overrevRiderpos{"bike/rainy/overrev/riderpos", 0.4f, 0, 10};
    TweakFloat overrevSimMag{"bike/rainy/overrev/sim_mag", 0.875f, 0, 10};
    TweakFloat overrevSimFriction{"bike/rainy/overrev/sim_friction", 0.7f, 0, 10};
    TweakFloat overrevSimRiderpos{"bike/rainy/overrev/sim_riderpos", 0.6f, 0, 10};
};

// "bike/wheelbase/": what the wheelbase set-up scales
struct WheelbaseVars {
    // Both ends start at 1, so the crash angle multiplier is the same at either end until set. The
    // lean damping pair below starts at 0.9 and 1.1, equally far on either side of 1.
    TweakFloat crashAngleMultMin{"bike/wheelbase/crashanglemult/min", 1, 0, 2};
    TweakFloat crashAngleMultMax{"bike/wheelbase/crashanglemult/max", 1, 0, 2};
    TweakFloat leanRateDampingMultMin{"bike/wheelbase/leanratedampingmult/min", 0.9f, 0, 2};
    TweakFloat leanRateDampingMultMax{"bike/wheelbase/leanratedampingmult/max", 1.1f, 0, 2};
};

// Falls, reversing, burnouts and the combined brake, read live
struct HandlingVars {
    // These are read live and shared, so an assignment made while loading one bike also changes
    // how the bikes already running behave.
    TweakFloat fallDroprate{"bike/fall/droprate", 20, -50, 50};
    TweakFloat fallSteerrecover{"bike/fall/steerrecover", 50, 0, 100};
    // Stopangle starts at 20, below crashangle at 50, but each is clamped alone to 0 to 90; a file
    // has to keep that order.
    TweakFloat fallStopangle{"bike/fall/stopangle", 20, 0, 90};
    TweakFloat fallCrashangle{"bike/fall/crashangle", 50, 0, 90};
    TweakFloat reverseBrakeforce{"bike/reverse/brakeforce", 5, 0, 100};
    TweakFloat reverseTurnforce{"bike/reverse/turnforce", 25, 0, 100};
    TweakFloat donutMaxspeed{"bike/donut/maxspeed", 20, 0, 100};
    TweakFloat lockCombinedFrontFactor{"bike/lock/combined/front_factor", 0.2f, 0, 10};
    TweakFloat lockCombinedBackFactor{"bike/lock/combined/back_factor", 0.5f, 0, 10};
};

// The drawn bike's bounce, yaw, roll and jitter
struct VisualVars {
    TweakFloat suspenseMag{"bike/suspense/mag", -0.7f, -5, 5};
    TweakFloat suspenseDamping{"bike/suspense/damping", 0.9f, 0, 1};
    // The range is narrow, and a setting of 0.1 is held as 0.05.
    TweakFloat yawMag{"bike/yaw/mag", 0.004f, 0, 0.05f};
    TweakFloat yawFreq{"bike/yaw/freq", 1.5f, 0, 5};
    TweakFloat yawDamping{"bike/yaw/damping", 0.9f, 0, 1};
    TweakFloat rollDamping{"bike/roll/damping", 0.9f, 0, 1};
    // These paths lie under "bike/jitter/" and are separate from "bike/data/jitter/" in
    // JitterVars.
    TweakFloat jitterFreq{"bike/jitter/freq", 10, 0, 20};
    TweakFloat jitterMag{"bike/jitter/mag", 0.8f, -10, 10};
    TweakFloat jitterRoll{"bike/jitter/roll", 0.3f, -10, 10};
    TweakFloat jitterTwistAmount{"bike/jitter/twist_amount", 10, 0, 10};
    TweakFloat jitterTwistScale{"bike/jitter/twist_scale", 1, 0, 10};
};

// "brindle/": handling read live by the step and the visual motion
struct BrindleVars {
    TweakFloat outoflineMag{"brindle/outofline/mag", 0, -10, 10};
    TweakFloat outoflineRange{"brindle/outofline/range", 20, 0, 100};
    TweakFloat backingitinAmount{"brindle/backingitin_amount", 0, 0, 1};
    TweakFloat backingitinMax{"brindle/backingitin_max", 0, 0, 1};
    TweakFloat slipstreamMinDraft{"brindle/slipstream/min_draft", 10, 0, 100};
    TweakFloat slipstreamPeakDraft{"brindle/slipstream/peak_draft", 200, 0, 100};
    TweakFloat slipstreamMinSpeed{"brindle/slipstream/min_speed", 50, 0, 100};
    // Like the peak draft, this starts above its range: it reads 150 until it is set and at most
    // 100 after. Writing the default back is therefore not neutral, since a file that gives 150
    // leaves 100.
    TweakFloat slipstreamPeakSpeed{"brindle/slipstream/peak_speed", 150, 0, 100};
    TweakFloat slipstreamBoost{"brindle/slipstream/boost", 2, 0, 10};
    TweakFloat backRateSpin{"brindle/back_rate/spin", 0.25f, 0, 10};
    TweakFloat backRateLock{"brindle/back_rate/lock", 1, 0, 10};
    TweakFloat lockNosimMaxLock{"brindle/lock/nosim_max_lock", 0.5f, 0, 1};
};

// Switches: the live re-tuning request and two that nothing reads
struct SwitchVars {
    TweakBool setupBike{"bike/data/setupbike", false};
    TweakBool debugPhysBike{"debug/physbike", false};
    TweakBool displayControls{"display/bike/controls", false};
};

// The order of these declarations has no effect on registration; the definitions in
// bike_params.cpp decide it. C++ does not fix the order of dynamic initialisation between source
// files, so a static initialiser elsewhere must not read these. A new group needs its struct, a
// line here and a definition there.
extern BodyVars body;
extern LeanAngleVars leanAngle;
extern LeanRateVars leanRate;
extern TurnForceVars turnForce;
extern LeanScaleVars leanScale;
extern ForceVars force;
extern WheelsVars wheels;
extern WheelLockVars wheelLock;
extern WheelVars wheel[2];  // front, back
extern PowerslideVars powerslide;
extern RiderPosVars riderPos;
extern GearboxVars gearbox;
extern EngineVars engine;
extern BrakeVars brake[2];  // front, back
extern BrakesVars brakes;
extern ControlVars control;
extern CrashVars crash;
extern JitterVars jitter;
extern StuntsVars stunts;
extern WobbleVars wobble;
extern SetupVars setup;
extern CollSizeVars collSize;
extern CollVars coll;
extern LimitVars limits;
extern EngineTempVars engineTemp;
extern RainyVars rainy;
extern WheelbaseVars wheelbase;
extern HandlingVars handling;
extern VisualVars visual;
extern BrindleVars brindle;
extern SwitchVars switches;

}  // namespace BikeParams
