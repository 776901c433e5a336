/*
 * Builds the parameter files for a set of motorbikes and writes them to a folder. Two models are
 * written out in full in a table, and AllModels grows the others from them once, on first use.
 * ModelFile turns each model into a file of its own values, Generic holds what all of them share,
 * and ComputerRiders replaces some values with ranges chosen by a rider's ratings. MakeFiles
 * gathers the lot, and WriteFiles looks for problems in all of them before it writes the first.
 * Many numbers are tied to others in a different function or file, so a change to one often calls
 * for a look at its partners.
 */
#include "tools/bike_params/bike_models.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace BikeParamsGen {

namespace bike_models {

// What differs between the models.
struct Model {
    // Becomes the file's name with ".params" added, and the entry in Models(). Only the pointer is
    // kept, so it has to point at text that lasts as long as the program, as the literals here do.
    const char* name;
    const char* description;
    f32 mass;
    f32 width, height, length;
    f32 cofmY, cofmZ;
    f32 torqueMax;
    f32 minRevs, maxRevs, revRate;
    // The number of samples is free: testbike has 15 and sprint 16. Both peak at 1.0 shortly
    // before the end, so torque falls off again near maxRevs.
    std::vector<f32> torqueCurve;  // evenly over 0 .. maxRevs
    // One entry shorter than ratios, since neutral has no boost: first gear is torqueBoost[0] but
    // ratios[1].
    std::vector<f32> torqueBoost;  // gears 1 to 6
    // Its length also sets NGears and the length of the shift point arrays, so a gear is added
    // here and in torqueBoost.
    std::vector<f32> ratios;       // gears 0 to 6
    f32 ratioMultiplier;
    // In revs, one value for all gears. The down shift must lie below where an up shift lands, or
    // the gearbox would shift straight back. The widest step of testbike is first to second: 13200
    // revs become 13200 * 2.85 / 3.65, about 10307, well above 8500. For sprint, 14800 become
    // about 11847, above 10500.
    f32 upShift, upShiftLow, downShift;
    f32 leanMax;
    f32 backDriveForceMax;
    f32 drySoftDrive, dryHardDrive;
    f32 frontBrake, backBrake;
    f32 airResistance;
    // Left at 0 by the table below; AllModels numbers the models once the list is complete.
    i32 engineModel = 0;  // the engine sound's model, 1..9
};

// The values are matched to the fields of Model by position, and nearly all are plain floats, so a
// field added or moved in the struct must be added or moved in both entries too; the compiler
// would accept many mix-ups. AllModels reads this table by index, so it must not be called before
// the table is constructed, for instance from a static initializer in another source file.
const std::vector<Model> kModels = {
    {"testbike", "a litre superbike: 170 mph, 0 to 60 mph in about 3 s", 1.0f, 0.7f, 1.1f, 2.05f, 0.55f, -0.66f,
     0.36f, 1800.0f, 14500.0f, 8.0f,
     {0.45f, 0.5f, 0.55f, 0.6f, 0.64f, 0.68f, 0.72f, 0.76f, 0.82f, 0.88f, 0.94f, 0.99f, 1.0f, 0.96f, 0.88f},
     {1.15f, 1.08f, 1.04f, 1.0f, 1.0f, 1.0f}, {0.0f, 3.65f, 2.85f, 2.43f, 2.19f, 2.02f, 1.87f}, 10.0f, 14000.0f,
     13200.0f, 8500.0f, 55.0f, 10.0f, 11.0f, 9.0f, 11.0f, 4.0f, 0.8f},
    {"sprint", "a middleweight: 160 mph, revs to 16000", 0.9f, 0.66f, 1.08f, 1.98f, 0.53f, -0.68f, 0.3f, 2200.0f,
     16000.0f, 10.0f,
     {0.3f, 0.34f, 0.38f, 0.43f, 0.48f, 0.54f, 0.6f, 0.67f, 0.74f, 0.81f, 0.88f, 0.94f, 0.99f, 1.0f, 0.95f, 0.85f},
     {1.2f, 1.1f, 1.05f, 1.0f, 1.0f, 1.0f}, {0.0f, 4.46f, 3.57f, 3.02f, 2.68f, 2.44f, 2.23f}, 10.5f, 15500.0f,
     14800.0f, 10500.0f, 55.0f, 9.5f, 10.5f, 8.5f, 10.5f, 3.8f, 0.75f},
};

// A model grown from another: its size, weight, power, gearing, drag
// and lean changed.
Model Variant(const Model& base, const char* name, const char* description, f32 size, f32 mass, f32 torqueMax,
              f32 ratioMultiplier, f32 airResistance, f32 leanMax) {
    // Everything not set below stays as in the base: centre of mass, torque curve, gear ratios,
    // shift points, tyres and brakes. Only size is a factor, the other numbers replace the base's.
    // Size 1.02 on testbike gives a width of 0.714, a height of 1.122 and a length of 2.091.
    Model m = base;
    m.name = name;
    m.description = description;
    m.width *= size;
    m.height *= size;
    m.length *= size;
    m.mass = mass;
    m.torqueMax = torqueMax;
    m.ratioMultiplier = ratioMultiplier;
    m.airResistance = airResistance;
    m.leanMax = leanMax;
    return m;
}

// Every model: the two first, then those grown from them.
const std::vector<Model>& AllModels() {
    // Built on the first call and kept until the program ends, so references to the list and its
    // models stay valid.
    static const std::vector<Model> models = [] {
        // These refer to kModels and not to the copy below, whose elements move when push_back
        // makes it grow.
        const Model& litre = kModels[0];
        const Model& middle = kModels[1];
        std::vector<Model> all = kModels;
        // The order of these calls decides both the order of Models() and the engine sound
        // numbers. A new model belongs at the end, as one put in between would shift the sounds of
        // all that follow; a tenth model would also get a number past the 1 to 9 the field is
        // meant for.
        all.push_back(Variant(litre, "apex", "a litre superbike with a longer top gear", 1.02f, 0.99f, 0.37f, 10.0f,
                              0.72f, 55.0f));
        all.push_back(Variant(middle, "corsa", "a middleweight with more power", 1.02f, 0.93f, 0.3193f, 9.409f, 0.68f,
                              55.0f));
        all.push_back(Variant(litre, "ridge", "a heavier litre bike with the most power", 1.04f, 1.08f, 0.385f, 10.0f,
                              0.74f, 55.0f));
        all.push_back(Variant(middle, "pulse", "the lightest middleweight, quick to lean", 0.99f, 0.87f, 0.3f, 9.506f,
                              0.68f, 55.0f));
        all.push_back(Variant(litre, "arrow", "a lighter litre bike", 1.01f, 0.96f, 0.3656f, 10.1f, 0.73f, 55.0f));
        all.push_back(Variant(middle, "vento", "a middleweight of slippery shape", 1.01f, 0.91f, 0.32f, 9.409f, 0.66f,
                              55.0f));
        all.push_back(Variant(litre, "torrent", "a heavier litre bike, geared tall", 1.03f, 1.04f, 0.3811f, 9.894f, 0.74f,
                              55.0f));
        // Each model its own engine sound, in order: 1 to 9.
        for (size_t i = 0; i < all.size(); ++i) all[i].engineModel = i32(i) + 1;
        return all;
    }();
    return models;
}

// The same value for every gear of the model.
std::vector<f32> AllGears(const Model& m, f32 value) { return std::vector<f32>(m.ratios.size(), value); }

// Sets none of the paths that ModelFile writes, so the two never compete for a value. A parameter
// that is to differ between models moves from here into Model and ModelFile; left in both places,
// its value would depend on which file is read last.
ParamsFile Generic() {
    ParamsFile f("generic.params");
    f.Comment("Every bike: what the models share. Each model's file follows and sets what is its own.");
    f.Comment("");
    f.Comment("Body: drag, grip and restitution of the frame, and where the centre of mass sits.");
    f.Vector("bike/data/body/Resistance", 0, 0, 0);
    f.Vector("bike/data/body/AngResistance", 0.8f, 0.8f, 0.8f);
    f.Float("bike/data/body/Friction", 0.5f);
    f.Float("bike/data/body/Hardness", 0.3f);
    f.Float("bike/data/body/DeactivateTime", 0.4f);
    f.Float("bike/data/body/CloseCollision", 0.15f);
    f.Int("bike/data/body/MinDeactivateCollisions", 2);
    f.Float("bike/data/body/GravScale", 0.4f);
    f.Float("bike/data/body/xAirGravScale", 1.3f);
    f.Float("bike/data/body/RiderAirResistanceMin", 0.25f);
    f.Float("bike/data/body/RiderAirResistanceMid", 0.4f);
    f.Float("bike/data/body/RiderAirResistanceMax", 0.9f);
    f.Comment("");
    f.Comment("Lean: the angle sought by speed (mph, 0 .. VelMax), the angle past which the bike falls, and how");
    f.Comment("fast it rolls there.");
    f.Array("bike/data/lean/angle/Curve", {0.2f, 0.45f, 0.65f, 0.8f, 0.9f, 0.96f, 1, 1, 1, 1, 1, 1, 1});
    // The lowest falling angle, 61, stays above the 55 that every model sets as lean/angle/Max. A
    // model with a larger maximum needs these raised as well, or it would seek leans at which it
    // falls.
    f.Array("bike/data/lean/angle/CrashCurve", {66, 65, 64, 63, 62, 62, 61, 61, 61, 61, 61, 61, 61});
    f.Float("bike/data/lean/angle/VelMax", 120);
    f.Float("bike/data/lean/angle/FrictionScale", 0.5f);
    f.Array("bike/data/lean/Rate/Curve", {0.5f, 0.8f, 1, 1, 1, 1, 1, 1, 1, 1});
    f.Float("bike/data/lean/Rate/TorqueMax", 0.35f);
    f.Float("bike/data/lean/Rate/Damping", 4.0f);
    f.Float("bike/data/lean/Rate/VelMax", 100);
    f.Float("bike/data/lean/Rate/BrakeScale", -0.3f);
    f.Float("bike/data/lean/Rate/AccScale", 0.2f);
    f.Float("bike/data/lean/rate/FrictionScale", 0.5f);
    f.Float("bike/data/lean/rate/SteerBias", 0.3f);
    // ComputerRiders repeats this curve as the upper end of its blend, so the two are changed
    // together.
    f.Array("bike/data/lean/TurnForce/Curve", {0.3f, 0.6f, 0.85f, 1, 1, 1, 1, 1, 1, 1});
    f.Float("bike/data/lean/TurnForce/Max", 10);
    f.Float("bike/data/lean/TurnForce/VelMax", 100);
    f.Float("bike/data/lean/TurnForce/DragMax", 1.2f);
    f.Float("bike/data/lean/TurnForce/NoAccScale", 0.3f);
    f.Array("bike/data/lean/TurnForce/AngleScale", {0.5f, 0.55f, 0.6f, 0.65f, 0.72f, 0.8f});
    f.Array("bike/data/lean/Angle/BrakeScale", {-0.1f, -0.15f, -0.2f, -0.2f, -0.2f, -0.2f});
    f.Float("bike/data/lean/Angle/BrakeScaleVelMax", 120);
    f.Array("bike/data/lean/Angle/AccScale", {0.05f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f});
    f.Float("bike/data/lean/Angle/AccScaleVelMax", 120);
    f.Float("bike/data/lean/Angle/AccRate", 0.02f);
    f.Comment("");
    f.Comment("Heights (above the ground) of the points the forces act at.");
    f.Float("bike/data/force/FrontForcePoint", 0.05f);
    f.Float("bike/data/force/BackForcePoint", 0.05f);
    f.Float("bike/data/force/RiderForcePoint", 1.0f);
    f.Float("bike/data/force/FloorForcePoint", 0.2f);
    f.Comment("");
    f.Comment("Tyres: side friction, force limits, spin and lock.");
    f.Float("bike/data/wheels/Wheelbase", 0.72f);
    f.Float("bike/data/wheels/Friction", 8);
    f.Float("bike/data/wheels/SpinDriveScale", 0.6f);
    f.Float("bike/data/wheels/SpinSlideScale", 0.5f);
    f.Float("bike/data/wheels/LockDriveScale", 0.5f);
    f.Float("bike/data/wheels/FrontLockSlideScale", 1.5f);
    f.Float("bike/data/wheels/BackLockSlideScale", 0.8f);
    f.Float("bike/data/wheels/SpinRevScale", 0.8f);
    f.Float("bike/data/wheels/DonutForceScale", 2.5f);
    f.Float("bike/data/wheels/DonutSpeed", 15);
    f.Float("bike/data/wheels/FrontSlideForceMax", 22);
    f.Float("bike/data/wheels/FrontDriveForceMax", 4);
    f.Float("bike/data/wheels/FrontBrakeForceMax", 12.5f);
    f.Float("bike/data/wheels/BackSlideForceMax", 20);
    f.Float("bike/data/wheels/BackBrakeForceMax", 4.5f);
    f.Float("bike/data/wheels/FrontReactionScale", 0.3f);
    f.Float("bike/data/wheels/BackReactionScale", 0.4f);
    f.Float("bike/data/wheels/lock/LeanTorqueLossScale", 0.6f);
    f.Float("bike/data/wheels/lock/LeanDampingLossScale", 0.5f);
    f.Float("bike/data/wheels/lock/MinSpeed", 6);
    f.Float("bike/data/wheels/lock/FullOnSpeed", 25);
    f.Float("bike/data/wheels/lock/FrontLockedMaxLean", 35);
    f.Float("bike/data/wheels/lock/FrontLockedMinSideForceMult", -0.5f);
    f.Float("bike/data/wheels/lock/FrontLockedCounterForceMax", 4);
    f.Float("bike/data/wheels/lock/FrontLockedLeanAbilityLoss", 0.8f);
    f.Comment("");
    f.Comment("The wheels: radius, width and mounting are fixed by the bike's set-up and repeated here;");
    f.Comment("the suspension moves the wheel up the axis (compression positive).");
    // Wheel 0 is the front one and wheel 1 the back one, the same numbering as the brakes. The
    // height is the radius plus the width, 0.23 + 0.067 = 0.297, which puts the wheel's foot at
    // height 0, the origin of bike space. Change one of the three and the others must follow.
    f.Vector("bike/data/wheels/0/Offset", 0, 0.297f, 0);
    f.Vector("bike/data/wheels/0/Axis", 0, 1, 0);
    f.Float("bike/data/wheels/0/Mass", 0.1f);
    f.Float("bike/data/wheels/0/Radius", 0.23f);
    f.Float("bike/data/wheels/0/Width", 0.067f);
    // Compression is positive, so the wheel can drop 0.06 below its mounting and rise 0.12 above
    // it.
    f.Float("bike/data/wheels/0/MinPos", -0.06f);
    f.Float("bike/data/wheels/0/MaxPos", 0.12f);
    f.Float("bike/data/wheels/0/MaxVel", 4);
    f.Float("bike/data/wheels/0/Stiffness", 300);
    f.Float("bike/data/wheels/0/Damping", 12);
    f.Float("bike/data/wheels/0/SpinRate", 6);
    f.Float("bike/data/wheels/0/LockRate", 8);
    // Again radius plus width: 0.21 + 0.104 = 0.314. The z is negative because z runs forward from
    // the front wheel, which leaves this wheel 1.43 behind it.
    f.Vector("bike/data/wheels/1/Offset", 0, 0.314f, -1.43f);
    f.Vector("bike/data/wheels/1/Axis", 0, 1, 0);
    f.Float("bike/data/wheels/1/Mass", 0.12f);
    f.Float("bike/data/wheels/1/Radius", 0.21f);
    f.Float("bike/data/wheels/1/Width", 0.104f);
    f.Float("bike/data/wheels/1/MinPos", -0.05f);
    f.Float("bike/data/wheels/1/MaxPos", 0.13f);
    f.Float("bike/data/wheels/1/MaxVel", 4);
    f.Float("bike/data/wheels/1/Stiffness", 340);
    f.Float("bike/data/wheels/1/Damping", 14);
    f.Float("bike/data/wheels/1/SpinRate", 5);
    f.Float("bike/data/wheels/1/LockRate", 6);
    f.Comment("");
    f.Comment("Power slides, the rider's weight shift (back tilt per gear), reverse and gear holding.");
    f.Float("bike/data/powerslide/magnitude", 0.04f);
    f.Float("bike/data/powerslide/minlean", 25);
    f.Float("bike/data/powerslide/minacc", 0.6f);
    f.Float("bike/data/RiderPos/FrontTiltModifier", 0.8f);
    f.Float("bike/data/RiderPos/FrontTiltDefault", 0.15f);
    // Seven entries, one for each place in a model's ratios: neutral gets 0, first gear the most,
    // and the effect fades to 0.25 in sixth. A model with another number of gears needs a curve of
    // another length.
    f.Array("bike/data/RiderPos/BackTiltModifierCurve", {0, 1.2f, 1.0f, 0.7f, 0.5f, 0.35f, 0.25f});
    f.Float("bike/data/RiderPos/BackTiltModifier", 1.4f);
    f.Float("bike/data/RiderPos/BackTiltModifierMinSpeed", 8);
    f.Float("bike/data/RiderPos/BackTiltDefault", 0.3f);
    f.Float("bike/data/RiderPos/BackTiltDefaultMinSpeed", 10);
    f.Float("bike/data/RiderPos/BrakeModifier", 0.25f);
    f.Float("bike/data/RiderPos/AccModifier", 0.15f);
    // Shared by all models; ComputerRiders sets a shorter 0.1.
    f.Float("bike/data/gearbox/ChangeTime", 0.12f);
    f.Float("bike/data/gearbox/ReverseSpeed", 3);
    f.Float("bike/data/gearbox/ReverseForce", 4);
    f.Float("bike/data/gearbox/minacc", 0.05f);
    f.Float("bike/data/gearbox/maxangle", 25);
    f.Float("bike/data/engine/TorqueExtra", 0);
    f.Float("bike/data/engine/TorqueBoostSlow", 1.3f);
    f.Float("bike/data/engine/TorqueBoostSlow_MaxSpeed", 20);
    f.Float("bike/data/engine/LowSpeedFriction", 0.4f);
    f.Float("bike/data/engine/LowSpeedFrictionMaxVel", 8);
    f.Comment("");
    f.Comment("Brakes: force over speed (mph) and the lock curves that keep the wheels turning at low speed.");
    f.Float("bike/data/brakes/0/MinVel", 0);
    f.Float("bike/data/brakes/0/MaxVel", 190);
    // Only the shape of the force over speed, rising to 1. The strength itself is brakes/0/Force
    // in each model's file, so a stronger brake is set there and not by raising this curve.
    f.Array("bike/data/brakes/0/BinData", {0.55f, 0.75f, 0.85f, 0.92f, 0.96f, 1, 1, 1, 1, 1});
    f.Float("bike/data/brakes/0/LockGrace", 0.25f);
    f.Float("bike/data/brakes/0/LockRate", 6);
    f.Float("bike/data/brakes/1/MinVel", 0);
    f.Float("bike/data/brakes/1/MaxVel", 190);
    f.Array("bike/data/brakes/1/BinData", {0.5f, 0.7f, 0.8f, 0.88f, 0.92f, 0.95f, 0.97f, 1, 1, 1});
    f.Float("bike/data/brakes/1/LockGrace", 0.2f);
    f.Float("bike/data/brakes/1/LockRate", 5);
    f.Float("bike/data/brakes/FrontBrakeAutoAmount", 0.7f);
    f.Float("bike/data/brakes/BackBrakeAutoAmount", 0.3f);
    f.Float("bike/data/brakes/_brake_fadeout_level", 0.1f);
    f.Comment("");
    f.Comment("Controls: how fast the inputs follow the pad, away from and back to rest.");
    // In the pairs from here to RiderPosRateReturn the return is the faster of the two, so letting
    // go of a control acts sooner than applying it. ComputerRiders replaces some of these rates.
    f.Float("bike/data/control/AccRate", 4);
    f.Float("bike/data/control/AccRateReturn", 6);
    f.Float("bike/data/control/SteerRate", 3.5f);
    f.Float("bike/data/control/SteerRateReturn", 5);
    f.Float("bike/data/control/BrakeRate", 5);
    f.Float("bike/data/control/BrakeRateReturn", 7);
    f.Float("bike/data/control/FrontBrakeRate", 4);
    f.Float("bike/data/control/FrontBrakeRateReturn", 6);
    f.Float("bike/data/control/BackBrakeRate", 4);
    f.Float("bike/data/control/BackBrakeRateReturn", 6);
    f.Float("bike/data/control/RiderPosRate", 3);
    f.Float("bike/data/control/RiderPosRateReturn", 4);
    f.Float("bike/data/control/doubletap/rate", 0.8f);
    f.Float("bike/data/control/doubletap/return", 0.02f);
    f.Comment("");
    f.Comment("Crashes, jitter, stunts and the brake wobble.");
    f.Float("bike/data/crash/MaxBumpVel", 60);
    f.Float("bike/data/crash/MaxSlideVel", 22);
    f.Float("bike/data/crash/MaxAngVel", 7);
    f.Float("bike/data/crash/SlideCrashTime", 0.9f);
    f.Float("bike/data/jitter/minsideforce", 5);
    f.Float("bike/data/jitter/sideforcemult", -5);
    f.Float("bike/data/jitter/spinscalemult", 0.1f);
    f.Float("bike/data/stunts/SteerAdjust", 0.8f);
    f.Float("bike/data/stunts/wheelie/AutoTorqueDamping", 0.005f);
    f.Float("bike/data/stunts/wheelie/AutoAmount", 0.4f);
    f.Float("bike/data/stunts/wheelie/damping", 0.6f);
    f.Float("bike/data/stunts/wheelie/drageffect", 0.1f);
    f.Float("bike/data/stunts/endo/damping", 0.3f);
    f.Float("bike/data/stunts/endo/drageffect", 0.1f);
    f.Float("bike/data/wobble/brakemin", -7);
    f.Float("bike/data/wobble/brakescale", 0.06f);
    f.Float("bike/data/wobble/brakemax", 1);
    f.Float("bike/data/wobble/Mag", 0.6f);
    f.Float("bike/data/wobble/Freq", 3);
    f.Comment("");
    f.Comment("Set-up choices: the soft/low and hard/high ends (the middle is the plain parameter).");
    // The wet tyres need a middle value of their own, because the plain BackDriveForceMax is the
    // middle of the dry ones: for testbike 10, between 11 for soft and 9 for hard. The dry ends
    // differ by model and are written by ModelFile.
    f.Float("bike/data/setup/tyres/wet/soft_BackDriveForceMax", 8);
    f.Float("bike/data/setup/tyres/wet/med_BackDriveForceMax", 7);
    f.Float("bike/data/setup/tyres/wet/hard_BackDriveForceMax", 6);
    f.Float("bike/data/setup/tyres/drag/soft_multiplier", 1.1f);
    f.Float("bike/data/setup/tyres/drag/med_multiplier", 1);
    f.Float("bike/data/setup/tyres/drag/hard_multiplier", 0.92f);
    // The plain values of the wheels have to stay inside these ranges, as they serve as the middle
    // choice: front stiffness 300 lies in 250 to 360 and damping 12 in 9 to 16; at the back 340
    // lies in 280 to 400 and 14 in 10 to 18.
    f.Float("bike/data/setup/suspension/front/min_stiffness", 250);
    f.Float("bike/data/setup/suspension/front/max_stiffness", 360);
    f.Float("bike/data/setup/suspension/front/min_damping", 9);
    f.Float("bike/data/setup/suspension/front/max_damping", 16);
    f.Float("bike/data/setup/suspension/rear/min_stiffness", 280);
    f.Float("bike/data/setup/suspension/rear/max_stiffness", 400);
    f.Float("bike/data/setup/suspension/rear/min_damping", 10);
    f.Float("bike/data/setup/suspension/rear/max_damping", 18);
    // The plain Wheelbase of 0.72 is the exact middle of these two.
    f.Float("bike/data/setup/raketrail/min_wheelbase", 0.7f);
    f.Float("bike/data/setup/raketrail/max_wheelbase", 0.74f);
    // The low choice has the larger multiplier: shorter gears mean more revs at the same speed.
    f.Float("bike/data/setup/gearratios/low_multiplier", 1.08f);
    f.Float("bike/data/setup/gearratios/med_multiplier", 1);
    f.Float("bike/data/setup/gearratios/high_multiplier", 0.94f);
    f.Comment("");
    f.Comment("Collision: the bike's size and the frame's spheres (bike space: the front wheel's foot is the");
    f.Comment("origin, z runs forward).");
    // The same for every bike: the size factor in Variant changes body/Width, Height and Length
    // but not these, nor the spheres below.
    f.Float("bike/data/coll/width", 0.7f);
    f.Float("bike/data/coll/length", 2.1f);
    f.Float("bike/data/coll/height", 1.2f);
    // Must equal the number of rows in kSpheres and the limit of the outer loop; a new sphere
    // needs all three changed.
    f.Int("bike/coll/num_spheres", 6);
    // Each row is x, y, z and radius, in the order of kLeaves. All have x = 0, on the bike's
    // centre plane, and z runs from -0.18 near the front to -1.45 near the back wheel.
    static const f32 kSpheres[6][4] = {{0, 0.41f, -0.4848f, 0.15f}, {0, 0.7273f, -1.0909f, 0.2121f},
                                       {0, 0.6667f, -0.6061f, 0.2424f}, {0, 0.7879f, -0.1818f, 0.2424f},
                                       {0, 0.4242f, -0.9091f, 0.15f}, {0, 0.9091f, -1.4545f, 0.1818f}};
    static const char* const kLeaves[4] = {"x", "y", "z", "r"};
    for (int s = 0; s < 6; ++s) {
        for (int k = 0; k < 4; ++k) {
            char path[64];
            // Row 1, column 3 becomes "bike/coll/sphere/1/r" with the value 0.2121. With
            // single-digit sphere numbers a path takes 20 characters, far below the buffer's 64.
            std::snprintf(path, sizeof path, "bike/coll/sphere/%d/%s", s, kLeaves[k]);
            f.Float(path, kSpheres[s][k]);
        }
    }
    f.Comment("");
    f.Comment("The revs shown while the clutch slips.");
    f.Float("bike/fakerevs/min", 2500);
    f.Float("bike/fakerevs/max", 13500);
    f.Float("bike/fakerevs/incrate", 600);
    f.Float("bike/fakerevs/decrate", 200);
    return f;
}

// Writes one model's own values under fixed paths. A new field in Model has no effect until a line
// here writes it.
ParamsFile ModelFile(const Model& m) {
    ParamsFile f(std::string(m.name) + ".params");
    f.Comment(std::string("\"") + m.name + "\": " + m.description + ".");
    f.Comment("");
    f.Float("bike/data/body/Mass", m.mass);
    f.Float("bike/data/body/Width", m.width);
    f.Float("bike/data/body/Height", m.height);
    f.Float("bike/data/body/Length", m.length);
    f.Float("bike/data/body/cofm_y", m.cofmY);
    f.Float("bike/data/body/cofm_z", m.cofmZ);
    f.Float("bike/data/body/AirResistance", m.airResistance);
    f.Float("bike/data/lean/angle/Max", m.leanMax);
    f.Comment("");
    f.Comment("Engine: torque over 0 .. MaxRevs, its boost in gears 1 to 6.");
    f.Float("bike/data/engine/TorqueMax", m.torqueMax);
    f.Float("bike/data/engine/MinRevs", m.minRevs);
    f.Float("bike/data/engine/MaxRevs", m.maxRevs);
    f.Float("bike/data/engine/RevRate", m.revRate);
    // The one engine number that is not taken from the model, so it is the same in all these
    // files.
    f.Float("bike/data/engine/Friction", 2.5f);
    f.Array("bike/data/engine/BinData", m.torqueCurve);
    f.Array("bike/data/engine/TorqueBoost", m.torqueBoost);
    f.Int("bike/data/engine/EngineModel", m.engineModel);
    f.Comment("");
    f.Comment("Gearbox: neutral and six gears; shifts up at UpShiftRPM while leaning, UpShiftRPMmin upright.");
    // Counts neutral, so six gears give 7 and the top gear is number 6.
    f.Int("bike/data/gearbox/NGears", i32(m.ratios.size()));
    f.Array("bike/data/gearbox/Ratio", m.ratios);
    f.Float("bike/data/gearbox/RatioMultiplier", m.ratioMultiplier);
    // AllGears repeats the value to match Ratio, neutral included: seven times 14000 for testbike.
    f.Array("bike/data/gearbox/UpShiftRPM", AllGears(m, m.upShift));
    f.Array("bike/data/gearbox/UpShiftRPMmin", AllGears(m, m.upShiftLow));
    f.Array("bike/data/gearbox/DownShiftRPM", AllGears(m, m.downShift));
    f.Comment("");
    f.Comment("Drive and brakes.");
    f.Float("bike/data/wheels/BackDriveForceMax", m.backDriveForceMax);
    f.Float("bike/data/setup/tyres/dry/soft_BackDriveForceMax", m.drySoftDrive);
    f.Float("bike/data/setup/tyres/dry/hard_BackDriveForceMax", m.dryHardDrive);
    f.Float("bike/data/brakes/0/Force", m.frontBrake);
    f.Float("bike/data/brakes/1/Force", m.backBrake);
    return f;
}

// Relies on being read last: its values replace those of the generic and testbike files, and
// whatever it leaves out keeps the value it has there.
ParamsFile ComputerRiders() {
    ParamsFile f("ai.params");
    f.Comment("Computer riders, after the generic file and the \"testbike\" file: how much of the bike each");
    f.Comment("rider gets by his ratings (ca: power, bt: lean, th: cornering, tr: braking).");
    f.Comment("");
    // Each blend runs from a weaker to a stronger value. For power, cornering and braking the
    // stronger one equals the full bike: 0.36, 10, 11 and 4 are the values of testbike and the
    // generic file. Lean stops short, at 52 of 55 degrees and 0.25 of 0.35. After a change to
    // testbike these ends need adjusting by hand, as nothing here is computed from it.
    f.Blend("bike/data/engine/TorqueMax", "ca", 0.32f, 0.36f);
    f.Blend("bike/data/lean/angle/Max", "bt", 47, 52);
    f.Blend("bike/data/lean/Rate/TorqueMax", "bt", 0.21f, 0.25f);
    f.Blend("bike/data/lean/TurnForce/Max", "th", 9, 10);
    // Both curves need the same number of points as the generic one, ten, for the blend to pair
    // them up.
    f.BlendArray("bike/data/lean/TurnForce/Curve", "th",
                 {0.25f, 0.5f, 0.75f, 0.9f, 0.95f, 0.95f, 0.95f, 0.95f, 0.95f, 0.95f},
                 {0.3f, 0.6f, 0.85f, 1, 1, 1, 1, 1, 1, 1});
    f.Blend("bike/data/brakes/0/Force", "tr", 9.5f, 11);
    f.Blend("bike/data/brakes/1/Force", "tr", 3.5f, 4);
    f.Comment("");
    f.Comment("Computer riders steer and brake with steady hands and change gear quickly.");
    f.Float("bike/data/control/SteerRate", 4);
    f.Float("bike/data/control/SteerRateReturn", 6);
    // BrakeRateReturn is not set here, so the generic 7 still holds and the return stays the
    // faster one.
    f.Float("bike/data/control/BrakeRate", 6);
    f.Float("bike/data/gearbox/ChangeTime", 0.1f);
    return f;
}

}  // namespace bike_models

// The names in the order of AllModels, gathered once; the reference stays valid for the whole run.
// The generic file and the one for computer riders are not models and do not appear.
const std::vector<std::string>& Models() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> list;
        for (const bike_models::Model& m : bike_models::AllModels()) list.emplace_back(m.name);
        return list;
    }();
    return names;
}

// Makes everything anew on each call: two shared files and one per model, eleven in all. The order
// is only that of writing, since the file for computer riders stands before the testbike file it
// is meant to follow when read.
std::vector<ParamsFile> MakeFiles() {
    std::vector<ParamsFile> files;
    files.push_back(bike_models::Generic());
    files.push_back(bike_models::ComputerRiders());
    for (const bike_models::Model& m : bike_models::AllModels()) files.push_back(bike_models::ModelFile(m));
    return files;
}

// The folder must end with a separator, because the file name is appended to it directly: "data"
// would give "datageneric.params". On failure why receives the reason and so must not be null; on
// success it is left alone.
bool WriteFiles(const std::string& folder, std::string* why) {
    const std::vector<ParamsFile> files = MakeFiles();
    for (const ParamsFile& f : files) {
        // All files are checked before the disk is touched, so a bad parameter leaves the folder
        // as it was. Only the first problem is reported.
        if (!f.Problems().empty()) {
            *why = f.Problems().front();
            return false;
        }
    }
    // With an error code the call does not throw. The code is not looked at: if the folder could
    // not be made, opening the first file fails and is reported below.
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    for (const ParamsFile& f : files) {
        // Replaces an existing file. Binary mode keeps the line ends as Text() made them on every
        // platform.
        std::ofstream out(folder + f.Name(), std::ios::binary);
        out << f.Text();
        // Catches a failed open as well as a failed write, since a stream that did not open stays
        // in a failed state. Files written before the failure remain on disk.
        if (!out.good()) {
            *why = "cannot write " + folder + f.Name();
            return false;
        }
    }
    return true;
}

}  // namespace BikeParamsGen
