// BikeBody::Setup: the one place where the bike parameter set and the
// entrant's set-up choices become body fields.
#include <cmath>

#include "bike/bike_machine.h"
#include "core/shell/log.h"
#include "bike/bike_body.h"
#include "bike/bike_params.h"
#include "bike/setup_choice.h"
#include "physics/rigid_body_desc.h"
#include "race/state/entrant.h"
#include "race/state/game_settings.h"

namespace bike_setup {

namespace bp = ::BikeParams;

// The array's value i, or fallback past its count: a file that gives fewer
// values than the bike needs reads the fallback, never what an earlier
// bike's longer list left behind.
f32 ValueAt(const TweakFloatArray& array, i32 i, f32 fallback) {
    // The index must lie below both the stored count and the array's capacity, so a count larger
    // than the storage can't lead the read past its end. With a count of 6 and a capacity of 4, i
    // = 5 gives the fallback, and so does a negative i. An empty array always gives the fallback.
    return i >= 0 && u32(i) < array.count && u32(i) < array.capacity ? array.values[i] : fallback;
}

// Hands a parameter list to a curve as its samples, with the range the samples span and the factor
// they are scaled by. Unlike ValueAt it supplies no fallback: a short or empty list goes on to
// Fill with its own count.
void FillCurve(SampledCurve& curve, const TweakFloatArray& array, f32 range, f32 scale) {
    // The smaller of count and capacity is passed, so Fill is never told of more values than the
    // array has room for.
    curve.Fill(array.values, i32(array.count < array.capacity ? array.count : array.capacity), range, scale);
}

// The wheels' geometry is fixed whatever the files say: the radius, width
// and mounting point of each, written back into the variables.
void WriteFixedWheelGeometry() {
    // Index 0 is the front wheel and index 1 the back one, in all three tables. The back wheel's z
    // of -1.43 puts it behind the front one, as z is the forward axis of the body's frame.
    static const char* const kRadius[2] = {"0.23", "0.21"};
    static const char* const kWidth[2] = {"0.067", "0.104"};
    static const char* const kOffset[2] = {"( 0, 0.297, 0 )", "( 0, 0.314, -1.43 )"};
    for (int w = 0; w < 2; ++w) {
        // The shared variables themselves are overwritten, so whatever a parameter file set here
        // is lost to every later reader, not just to WheelDesc.
        bp::wheel[w].radius.SetFromText(kRadius[w], false);
        bp::wheel[w].width.SetFromText(kWidth[w], false);
        bp::wheel[w].offset.SetFromText(kOffset[w], false);
    }
}

// Builds one wheel's joint from its variables. The wheel's own stiffness and damping serve as the
// middle set-up choice, while the four limits passed in are the two ends, which is why the caller
// picks front or rear limits to match vars.
WheelJointDesc WheelDesc(const bp::WheelVars& vars, const Vec3& cofm, f32 suspension, f32 minStiffness,
                         f32 maxStiffness, f32 minDamping, f32 maxDamping) {
    WheelJointDesc desc;
    // Offsets in the files are measured from the bike's origin, but the body's position is its
    // centre of mass, so the centre is taken off. With a cofmY of 0.5 the front wheel's height of
    // 0.297 becomes -0.203. x needs no shift because Setup keeps the centre at x = 0.
    desc.anchor = Vec3(vars.offset.x, vars.offset.y - cofm.y, vars.offset.z - cofm.z);
    desc.axis = Vec3(vars.axis.x, vars.axis.y, vars.axis.z);
    desc.mass = vars.mass.value;
    // The joint's radius is the sum of both values: 0.23 + 0.067 = 0.297 in front and 0.21 + 0.104
    // = 0.314 at the back. These equal the mounting heights in WriteFixedWheelGeometry, so each
    // wheel's lowest point is level with the bike's origin when its travel is 0. Change one table
    // and the other must follow.
    desc.radius = vars.radius.value + vars.width.value;
    desc.width = vars.width.value;
    desc.travelMin = vars.minPos.value;
    desc.travelMax = vars.maxPos.value;
    desc.maxSpeed = vars.maxVel.value;
    desc.spring = SetupChoice::Interpolate(suspension, minStiffness, vars.stiffness.value, maxStiffness);
    desc.damping = SetupChoice::Interpolate(suspension, minDamping, vars.damping.value, maxDamping);
    desc.spinRate = vars.spinRate.value;
    desc.lockRate = vars.lockRate.value;
    return desc;
}

// Starts from the gearbox's default values and lays the file's values over them. DefaultParams has
// to come first, because each slot's default is the fallback for a list that is too short.
GearboxDesc GearboxFrom(const Entrant& e) {
    GearboxDesc desc;
    Gearbox::DefaultParams(desc);
    const bp::GearboxVars& g = bp::gearbox;
    // The count is capped at the size of the gear table, since the loop below writes one slot per
    // gear. It includes neutral, which takes slot 0.
    desc.gearCount = g.nGears.value < Gearbox::kMaxGears ? g.nGears.value : Gearbox::kMaxGears;
    desc.finalDrive = g.ratioMultiplier.value * SetupChoice::Interpolate(e.setup[Entrant::kGearing],
                                                                         bp::setup.gearLowMultiplier.value,
                                                                         bp::setup.gearMedMultiplier.value,
                                                                         bp::setup.gearHighMultiplier.value);
    // Computer riders at the legend difficulty change gear in no time; everyone else gets the
    // file's change time.
    const bool instantChange = e.IsComputer() && GameSettings::aiDifficulty.index == GameSettings::kAiLegend;
    desc.changeTime = instantChange ? 0.0f : g.changeTime.value;
    for (i32 i = 0; i < desc.gearCount; ++i) {
        GearboxDesc::Slot& slot = desc.gears[i];
        slot.ratio = ValueAt(g.ratio, i, slot.ratio);
        slot.downShiftRevs = ValueAt(g.downShiftRpm, i, slot.downShiftRevs);
        slot.upShiftRevs = ValueAt(g.upShiftRpm, i, slot.upShiftRevs);
        // Without its own list the low threshold equals the normal one, and a list that is too
        // short does the same for the gears it misses. This reads slot.upShiftRevs, so it must
        // stay after the line that sets it.
        slot.upShiftRevsLow = g.upShiftRpmMin.count > 0 ? ValueAt(g.upShiftRpmMin, i, slot.upShiftRevs)
                                                        : slot.upShiftRevs;
    }
    // Gear 0 is neutral whatever the file says.
    desc.gears[0].ratio = 0.0f;
    // Because slot 0 was just forced to neutral, the first entry of the file's ratio list has no
    // effect; the first driving gear takes the entry at index 1.
    return desc;
}

}  // namespace bike_setup

// Copies the shared parameter set into this body, so the set must hold this bike's files when it
// runs. The steps depend on each other: the fixed wheel geometry is written before the wheel
// joints read it, the gearbox is set up before the tilt per gear asks for its gear count, and the
// drive forces are known before the brake forces fall back on them.
void BikeBody::Setup() {
    namespace bp = BikeParams;
    using bike_setup::FillCurve;
    using SetupChoice::Interpolate;
    const Entrant& e = OwnerEntrant();
    // The centre of mass relative to the bike's origin. BikeMachine::Reset adds the same two
    // offsets to find the body's position, so anchors and force points have to subtract them.
    const Vec3 cofm(0.0f, bp::body.cofmY.value, bp::body.cofmZ.value);
    const f32 tyres = e.setup[Entrant::kTyres];
    const f32 base = e.setup[Entrant::kWheelbase];

    // 1. The rigid body.
    if (!(bp::body.mass.value > 0.0f)) {
        // The negated test above also catches a mass that is not a number, which a plain <= 0
        // would let through. A body without an owner is logged as bike -1 with an empty path.
        Log::Printf("Physics: bike %d (\"%s\") has no mass in its parameters; it gets the smallest mass\n",
                    owner ? owner->index : -1, owner ? owner->paramPath : "");
    }
    RigidBodyDesc desc;
    // The inertia is that of a box with the body's mass, width, height and length, so changing any
    // of these four parameters changes how readily the bike turns.
    SetBoxInertia(desc.inertia, bp::body.mass.value, bp::body.width.value, bp::body.height.value, bp::body.length.value);
    desc.linearDamping = Vec3(bp::body.resistance.x, bp::body.resistance.y, bp::body.resistance.z);
    desc.angularDamping = Vec3(bp::body.angResistance.x, bp::body.angResistance.y, bp::body.angResistance.z);
    desc.mass = bp::body.mass.value;
    desc.friction = bp::body.friction.value;
    desc.restitution = bp::body.hardness.value;
    desc.timeAtRest = bp::body.deactivateTime.value;
    desc.mergeDistance = bp::body.closeCollision.value;
    desc.minContactCount = bp::body.minDeactivateCollisions.value;
    SetDesc(desc);

    // 2. The engine.
    EngineDesc engineDesc;
    engineDesc.scale = bp::engine.torqueMax.value + bp::engine.torqueExtra.value;
    engineDesc.minRevs = bp::engine.minRevs.value;
    engineDesc.maxRevs = bp::engine.maxRevs.value;
    engineDesc.revRate = bp::engine.revRate.value;
    engineDesc.friction = bp::engine.friction.value;
    engineDesc.sampleCount = i32(bp::engine.binData.count);
    // Every sample slot is written; those past the end of the file's list become 0, so none is
    // left unset.
    for (i32 i = 0; i < EngineDesc::kMaxSamples; ++i) engineDesc.samples[i] = bike_setup::ValueAt(bp::engine.binData, i, 0.0f);
    PoweredBody::engine.Setup(engineDesc);
    // The racer's copy of the ceiling, which every reader of the revs
    // divides by (the engine's sound, the camera's shake, the pad's rumble,
    // the exhaust).
    if (owner) owner->maxRevs = engineDesc.maxRevs;
    lowSpeedFriction = bp::engine.lowSpeedFriction.value;
    lowSpeedFrictionMaxVel = bp::engine.lowSpeedFrictionMaxVel.value;

    // 3. Torque boost per gear: six values, or 1 for gears 1 to 5 and the
    // first value (1 without any) for the sixth.
    const TweakFloatArray& boost = bp::engine.torqueBoost;
    for (i32 i = 0; i < kTorqueBoostGears; ++i) {
        // The list is used whole or not at all: with fewer than six values, every gear gets 1 here
        // and only the last is changed below.
        torqueBoost[i] = boost.count >= u32(kTorqueBoostGears) ? boost.values[i] : 1.0f;
    }
    // A single value of 1.3 thus gives 1, 1, 1, 1, 1, 1.3. An empty list leaves the last gear at 1
    // too.
    if (boost.count < u32(kTorqueBoostGears)) torqueBoost[kTorqueBoostGears - 1] = bike_setup::ValueAt(boost, 0, 1.0f);
    torqueBoostSlow = bp::engine.torqueBoostSlow.value;
    torqueBoostSlowMaxSpeed = bp::engine.torqueBoostSlowMaxSpeed.value;

    // 4. The gearbox.
    gearbox.Setup(bike_setup::GearboxFrom(e), bp::engine.maxRevs.value);

    // 5, 6. The wheels.
    bike_setup::WriteFixedWheelGeometry();
    // Front and back suspension are separate choices of the entrant, so each wheel is blended with
    // its own choice and its own limits.
    wheels[kFront].SetParams(bike_setup::WheelDesc(bp::wheel[kFront], cofm, e.setup[Entrant::kFrontSuspension],
                                                   bp::setup.frontMinStiffness.value, bp::setup.frontMaxStiffness.value,
                                                   bp::setup.frontMinDamping.value, bp::setup.frontMaxDamping.value));
    wheels[kBack].SetParams(bike_setup::WheelDesc(bp::wheel[kBack], cofm, e.setup[Entrant::kBackSuspension],
                                                  bp::setup.rearMinStiffness.value, bp::setup.rearMaxStiffness.value,
                                                  bp::setup.rearMinDamping.value, bp::setup.rearMaxDamping.value));
    wheels[kFront].front = 1;
    wheels[kFront].driven = 0;
    wheels[kBack].front = 0;
    wheels[kBack].driven = 1;

    // 7. Gravity, drag, force points.
    gravScale = bp::body.gravScale.value;
    xAirGravScale = bp::body.xAirGravScale.value;
    airResistance = bp::body.airResistance.value;
    riderAirResistanceMin = bp::body.riderAirResistanceMin.value;
    riderAirResistanceMid = bp::body.riderAirResistanceMid.value;
    riderAirResistanceMax = bp::body.riderAirResistanceMax.value;
    // The four force points are given as heights above the bike's origin and kept relative to the
    // centre of mass. With a cofmY of 0.5, a point at 0.7 becomes 0.2 and one at 0 becomes -0.5.
    riderForcePoint = bp::force.riderForcePoint.value - cofm.y;
    frontForcePoint = bp::force.frontForcePoint.value - cofm.y;
    backForcePoint = bp::force.backForcePoint.value - cofm.y;
    floorForcePoint = bp::force.floorForcePoint.value - cofm.y;
    wheelbase = bp::wheels.wheelbase.value;
    wheelsFriction = bp::wheels.friction.value;

    // 8. Turn force.
    FillCurve(turnForceCurve, bp::turnForce.curve, bp::turnForce.velMax.value, 1.0f);
    turnForceMax = bp::turnForce.max.value;
    turnForceDragMax = bp::turnForce.dragMax.value;
    turnForceNoAccScale = bp::turnForce.noAccScale.value;
    // This curve runs over the lean angle rather than speed: its samples span the range up to the
    // largest lean, so raising that maximum stretches the curve as well.
    FillCurve(turnForceAngleCurve, bp::turnForce.angleScale, bp::leanAngle.max.value, 1.0f);

    // 9. Spin, lock, power slides, the rider's tilt. A short wheelbase
    // (below 0) lets the wheels slide more.
    const f32 shortBase = base < 0.0f ? 0.3f * -base : 0.0f;
    spinDriveScale = bp::wheels.spinDriveScale.value;
    // The addition is 0 for a middle or long wheelbase and grows as the choice falls below 0: -0.5
    // adds 0.15 and -1 adds 0.3. Only the back wheel's lock and the spin get it; the front lock
    // scale stays as the file gives it.
    spinSlideScale = bp::wheels.spinSlideScale.value + shortBase;
    lockDriveScale = bp::wheels.lockDriveScale.value;
    frontLockSlideScale = bp::wheels.frontLockSlideScale.value;
    backLockSlideScale = bp::wheels.backLockSlideScale.value + shortBase;
    spinRevScale = bp::wheels.spinRevScale.value;
    donutForceScale = bp::wheels.donutForceScale.value;
    donutSpeed = bp::wheels.donutSpeed.value;
    powerslideMagnitude = bp::powerslide.magnitude.value;
    powerslideMinLean = bp::powerslide.minlean.value;
    powerslideMinAcc = bp::powerslide.minacc.value;
    lockLeanTorqueLossScale = bp::wheelLock.leanTorqueLossScale.value;
    lockLeanDampingLossScale = bp::wheelLock.leanDampingLossScale.value;
    lockMinSpeed = bp::wheelLock.minSpeed.value;
    lockFullOnSpeed = bp::wheelLock.fullOnSpeed.value;
    frontLockedMaxLean = bp::wheelLock.frontLockedMaxLean.value;
    frontLockedMinSideForceMult = bp::wheelLock.frontLockedMinSideForceMult.value;
    frontLockedCounterForceMax = bp::wheelLock.frontLockedCounterForceMax.value;
    frontLockedLeanAbilityLoss = bp::wheelLock.frontLockedLeanAbilityLoss.value;
    frontTiltModifier = bp::riderPos.frontTiltModifier.value;
    frontTiltDefault = bp::riderPos.frontTiltDefault.value;
    for (i32 i = 0; i < kBackTiltGears; ++i) {
        // Gears the gearbox lacks get 0, and so do gears the curve gives no value for. gearCount
        // is the capped count, which is why the gearbox must already be set up.
        backTilt[i] = i < gearbox.gearCount
                          ? bp::riderPos.backTiltModifier.value * bike_setup::ValueAt(bp::riderPos.backTiltModifierCurve, i, 0.0f)
                          : 0.0f;
    }
    backTiltModifier = bp::riderPos.backTiltModifier.value;
    backTiltModifierMinSpeed = bp::riderPos.backTiltModifierMinSpeed.value;
    backTiltDefault = bp::riderPos.backTiltDefault.value;
    backTiltDefaultMinSpeed = bp::riderPos.backTiltDefaultMinSpeed.value;
    brakeModifier = bp::riderPos.brakeModifier.value;
    accModifier = bp::riderPos.accModifier.value;

    // 10. Slide, drive and brake forces; the back tyre's grip follows the
    // compound (and the weather).
    frontSlideForceMax = bp::wheels.frontSlideForceMax.value;
    backSlideForceMax = bp::wheels.backSlideForceMax.value;
    // In the dry the middle compound uses the wheels' general drive force and only soft and hard
    // have set-up values; in the wet all three compounds have their own.
    backDriveForceMax =
        e.rainy ? Interpolate(tyres, bp::setup.wetSoftBackDriveForceMax.value, bp::setup.wetMedBackDriveForceMax.value,
                              bp::setup.wetHardBackDriveForceMax.value)
                : Interpolate(tyres, bp::setup.drySoftBackDriveForceMax.value, bp::wheels.backDriveForceMax.value,
                              bp::setup.dryHardBackDriveForceMax.value);
    frontDriveForceMax = bp::wheels.frontDriveForceMax.value;
    // A brake force of 0 or less in the file means the drive force is used instead. At the back
    // that value was just chosen by tyre and weather, so braking then varies with them too, and
    // this line must stay below that choice.
    backBrakeForceMax = bp::wheels.backBrakeForceMax.value > 0.0f ? bp::wheels.backBrakeForceMax.value : backDriveForceMax;
    frontBrakeForceMax = bp::wheels.frontBrakeForceMax.value > 0.0f ? bp::wheels.frontBrakeForceMax.value : frontDriveForceMax;
    frontReactionScale = bp::wheels.frontReactionScale.value;
    backReactionScale = bp::wheels.backReactionScale.value;

    // 11. Lean.
    FillCurve(leanAngleCurve, bp::leanAngle.curve, bp::leanAngle.velMax.value, bp::leanAngle.max.value);
    // The wheelbase choice scales the whole crash curve, with a factor of 1 at the middle choice;
    // the lean rate damping below is scaled the same way with its own limits. The lean and crash
    // curves share one speed range, so their samples can be compared speed for speed.
    FillCurve(crashAngleCurve, bp::leanAngle.crashCurve, bp::leanAngle.velMax.value,
              Interpolate(base, bp::wheelbase.crashAngleMultMin.value, 1.0f, bp::wheelbase.crashAngleMultMax.value));
    leanRateDamping = bp::leanRate.damping.value * Interpolate(base, bp::wheelbase.leanRateDampingMultMin.value, 1.0f,
                                                           bp::wheelbase.leanRateDampingMultMax.value);
    steerBias = bp::leanRate.steerBias.value;
    leanAngleMax = bp::leanAngle.max.value;
    leanFrictionScale = bp::leanAngle.frictionScale.value;
    leanRateFrictionScale = bp::leanRate.frictionScale.value;
    FillCurve(leanRateCurve, bp::leanRate.curve, bp::leanRate.velMax.value, bp::leanRate.torqueMax.value);
    // These two curves have a scale of 1, so their samples are used as plain factors, each over
    // its own speed range.
    FillCurve(brakeLeanCurve, bp::leanScale.brakeScale, bp::leanScale.brakeScaleVelMax.value, 1.0f);
    FillCurve(throttleLeanCurve, bp::leanScale.accScale, bp::leanScale.accScaleVelMax.value, 1.0f);
    leanAccRate = bp::leanScale.accRate.value;
    leanRateBrakeScale = bp::leanRate.brakeScale.value;
    leanRateAccScale = bp::leanRate.accScale.value;

    // 12. Brakes: an even force over their speeds, and the lock curves.
    for (int w = 0; w < 2; ++w) {
        const bp::BrakeVars& vars = bp::brake[w];
        BrakeDesc brakeDesc;
        brakeDesc.scale = vars.force.value;
        brakeDesc.start = vars.minVel.value;
        brakeDesc.end = vars.maxVel.value;
        // Three equal samples of 1 make the curve flat, so the force is the scale itself from
        // minVel to maxVel.
        brakeDesc.sampleCount = 3;
        brakeDesc.samples[0] = brakeDesc.samples[1] = brakeDesc.samples[2] = 1.0f;
        brakes[w].Setup(brakeDesc);
        FillCurve(lockCurves[w], vars.binData, vars.maxVel.value, 1.0f);
        lockGrace[w] = vars.lockGrace.value;
        lockRate[w] = vars.lockRate.value;
    }
    frontBrakeAutoAmount = bp::brakes.frontBrakeAutoAmount.value;
    backBrakeAutoAmount = bp::brakes.backBrakeAutoAmount.value;

    // 13. Reverse and the controls.
    reverseSpeed = bp::gearbox.reverseSpeed.value;
    reverseForce = bp::gearbox.reverseForce.value;
    // The values are matched by position, each rate followed by its return rate. A reordering here
    // or in the type would swap rates without a compile error, as they are all plain numbers.
    controlRates = {bp::control.accRate.value,        bp::control.accRateReturn.value,       bp::control.steerRate.value,
                    bp::control.steerRateReturn.value, bp::control.brakeRate.value,          bp::control.brakeRateReturn.value,
                    bp::control.frontBrakeRate.value,  bp::control.frontBrakeRateReturn.value, bp::control.backBrakeRate.value,
                    bp::control.backBrakeRateReturn.value, bp::control.riderPosRate.value, bp::control.riderPosRateReturn.value};
    doubleTapRate = bp::control.doubletapRate.value;
    SetDoubleTapDecay();

    // 14. Crashes, engine temperature, jitter, gear hold, wobble, stunts.
    crashMaxBumpVel = bp::crash.maxBumpVel.value;
    crashMaxSlideVel = bp::crash.maxSlideVel.value;
    crashMaxAngVel = bp::crash.maxAngVel.value;
    slideCrashTime = bp::crash.slideCrashTime.value;
    // This assigns the whole structure, so the heat rate set to 0 in step 17 must come later or it
    // would be overwritten.
    engineTempParams = {bp::engineTemp.decrease.value, bp::engineTemp.decrease2.value, bp::engineTemp.minrevs.value,
                        bp::engineTemp.incrate.value,  bp::engineTemp.min.value,       bp::engineTemp.cold.value,
                        bp::engineTemp.critical.value, bp::engineTemp.max.value,       bp::engineTemp.accelModifier.value};
    jitterMinSideForce = bp::jitter.minsideforce.value;
    jitterSideForceMult = bp::jitter.sideforcemult.value;
    jitterSpinScaleMult = bp::jitter.spinscalemult.value;
    gearMinAcc = bp::gearbox.minacc.value;
    gearMaxAngle = bp::gearbox.maxangle.value;
    wobbleBrakeMin = bp::wobble.brakemin.value;
    wobbleBrakeScale = bp::wobble.brakescale.value;
    wobbleBrakeMax = bp::wobble.brakemax.value;
    wobbleMag = bp::wobble.mag.value;
    wobbleFreq = bp::wobble.freq.value;
    stuntSteerAdjust = bp::stunts.steerAdjust.value;
    wheelieAutoTorqueDamping = bp::stunts.wheelieAutoTorqueDamping.value;
    wheelieAutoAmount = bp::stunts.wheelieAutoAmount.value;

    // 15. Realism scales from the entrant's third realism value. They are
    // the impulse scales of a collision (AddImpulseAtPoint): ground and
    // walls, another bike, placed objects, and the other bike's lever.
    const f32 r = e.realism[2];
    // The curve rises fast at first and flattens towards 1: a realism of 0 gives 0, 0.5 gives 0.75
    // and 1 gives 1.
    const f32 y = 1.0f - (1.0f - r) * (1.0f - r);
    // At a realism of 0.5, where y is 0.75, the four scales come to 0.9375, 0.6875, 0.75 and
    // 0.125. At 0 the first two keep 0.75 and 0.5, while the last two vanish.
    realismScale[0] = 0.75f + 0.25f * y;
    realismScale[1] = 0.5f + 0.25f * y;
    realismScale[2] = y;
    // The lever's scale stays at 0 until y passes two thirds, a realism of about 0.42, and reaches
    // 0.5 at full realism.
    realismScale[3] = 1.5f * y - 1.0f > 0.0f ? 1.5f * y - 1.0f : 0.0f;

    // 16. Rolling drag by tyre compound and gearing.
    const f32 gearing = e.setup[Entrant::kGearing];
    // The gearing factor is 1.05 at -1, 1.02 at 0 and 1.00 at 1. Both slopes meet at 1.02, so
    // there is no jump at the middle choice.
    dragMultiplier = Interpolate(tyres, bp::setup.dragSoftMultiplier.value, bp::setup.dragMedMultiplier.value,
                                 bp::setup.dragHardMultiplier.value) *
                     (gearing < 0.0f ? 1.02f - 0.03f * gearing : 1.02f - 0.02f * gearing);

    // 17. No bike heats its engine; computer riders are marked.
    engineTempParams.heatRate = 0.0f;
    humanRider = e.IsComputer() ? 0 : 1;

    // 18. Power slides come easier in the wet.
    if (e.rainy) {
        // The factor moves from the plain value at simulation level 0 to the simulation value at
        // level 1: with 1.2 and 1.6, a level of 0.5 gives 1.4. It multiplies the magnitude that
        // step 9 set afresh, so running Setup again doesn't pile the factor up.
        powerslideMagnitude *= bp::rainy.powerslideFactor.value +
                               (bp::rainy.simPowerslideFactor.value - bp::rainy.powerslideFactor.value) * e.SimulationLevel();
    }
}
