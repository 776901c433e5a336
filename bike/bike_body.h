// The bike's rigid body: a powered body (engine and gearbox) that carries
// two wheels and two brakes, and every parameter of the bike's handling as
// its set-up copied it. BikeBody::Setup is the one place where the bike
// parameter set (bike/bike_params.h) and the entrant's set-up
// choices become body fields; the per-step dynamics only read what it
// stored, and the live handling variables.
//
// Speeds in the curves are in the speed unit of the speed curves (miles an
// hour: metres per second times 2.2374146); lean angles in degrees; revs in
// revolutions per minute.
#pragma once

#include "core/maths/vec3.h"
#include "core/memory/record_heap.h"
#include "core/types.h"
#include "bike/bike_engine.h"
#include "bike/powered_body.h"
#include "bike/sampled_curve.h"
#include "bike/wheel.h"

struct BikeMachine;
struct Entrant;
struct GroundedStep;

class BikeBody : public PoweredBody, public RecordHeap::Allocated {
public:
    static constexpr i32 kBodyKind = 2;
    static constexpr i32 kFront = 0;
    static constexpr i32 kBack = 1;
    static constexpr i32 kBackTiltGears = 10;
    static constexpr i32 kTorqueBoostGears = 6;

    // How fast each smoothed input follows its control, away from and back
    // towards 0.
    struct ControlRates {
        f32 acc = 0, accReturn = 0;
        f32 steer = 0, steerReturn = 0;
        f32 brake = 0, brakeReturn = 0;
        f32 frontBrake = 0, frontBrakeReturn = 0;
        f32 backBrake = 0, backBrakeReturn = 0;
        f32 riderPos = 0, riderPosReturn = 0;
    };
    // The body's copies of "bike/enginetemp/" (the heating rate is always 0).
    struct EngineTempParams {
        f32 decrease = 0, decrease2 = 0, minRevs = 0, heatRate = 0;
        f32 min = 0, cold = 0, critical = 0, max = 0, accelModifier = 0;
    };

    // Builds the gearbox, wheels and brakes, gives the wheels this body and
    // runs Setup.
    explicit BikeBody(BikeMachine* bike);
    ~BikeBody() override = default;


    // Crash kinds handed to Crash.
    enum CrashKind : i32 { kCrashCollision = 1, kCrashFall = 2, kCrashRoll = 3, kCrashUpsideDown = 4, kCrashOverturned = 5 };
    // The cosine of 75 degrees: an up axis further than this from the
    // ground's normal has overturned.
    static constexpr f32 kOverturnCosine = 0.258819f;
    // A collision impulse whose scaled square is above this (15 speed units
    // in metres per second, squared) hits hard.
    static constexpr f32 kHardHit = 44.945854f;
    // Metres per second to the speed unit of the speed curves, and back.
    static constexpr f32 kCurveSpeed = 2.2374146f;
    static constexpr f32 kMetresPerSecond = 0.44694445f;
    static constexpr f32 kDegrees = 57.295776f;
    // Below this forward speed (0.3 curve-speed units) drive, brake and
    // engine braking fade out.
    static constexpr f32 kCreepSpeed = 0.13408335f;

    i32 Kind() const override { return kBodyKind; }
    // The rigid body's reset, then the gearbox in first gear with the
    // engine uncoupled, the engine at its minimum revs, the wheels, the
    // contacts, the contact frame from the orientation and every state
    // value of the dynamics cleared.
    void Reset(const Vec3& position, const Matrix33& orientation) override;
    // The rigid body's contact list, each wheel's contacts and the two
    // wheel-contact counts.
    void ClearContactSummary() override;
    i32 ContactCount() const override { return contactCount; }

    // The world's sub-step runs these in turn (bike_integrate.cpp): the
    // contact preparation builds the contact frame and grip from the two
    // wheels (in the slot of the collision response), Step turns the
    // inputs into forces (in the slot of gravity, bike_step.cpp), the
    // contact step pushes with the suspension, and Integrate moves the
    // body and checks for crashes.
    void CollisionResponse(f32 dt) override { PrepareContacts(dt); }
    void AddGravity(f32 dt) override { Step(dt); }
    void PrepareContacts(f32 dt);
    void Step(f32 dt);
    void StepContacts(f32 dt) override;
    void Integrate(f32 dt) override;
    // A bike never settles or sleeps the library's way: its rest is its own.
    void UpdateSleep(f32 dt) override;
    // Collision impulses raise the hit level and may crash the bike
    // (bike_crash.cpp).
    void AddImpulseAtPoint(const Vec3& impulse, const Vec3& lever, Contact* contact) override;
    // Ignored while crashed.
    void AddForceAtPoint(const Vec3& force, const Vec3& lever) override;

    // The rigid body's 124 bytes of the powered body, each wheel's 40, then
    // the dynamics' 40 words: 364 bytes (bike_state.cpp).
    static constexpr u32 kBodyStateSize = 364;
    u32 StateSize() const override { return kBodyStateSize; }
    void SaveState(u8* record) const override;
    // Refuses (false, nothing changed) a record with a value that is not
    // finite or a flag or kind out of range.
    bool LoadState(const u8* record, u32 flags) override;

    // The raw inputs into the smoothed ones, through the hold brake, the
    // brake assistance and the double-tap detector (bike_controls.cpp).
    virtual void UpdateControls(f32 dt);
    virtual void ResetEngineTemp() { engineTemp = 0.0f; }
    // Crash(kind) unless already crashed or the entrant never crashes.
    virtual void TryCrash(i32 kind);
    // Crashed with the kind, the engine uncoupled, no wheel spinning or
    // locked.
    virtual void Crash(i32 kind);
    // Recovery: the crashed flag cleared (for entrants that never crash
    // only when forced).
    void ClearCrashedFlag(bool force);
    // The grounded half of Step.
    void SimulateGrounded(f32 dt);

    // (Re)derives every parameter field from the parameter set and the
    // owning bike's entrant. Writes the fixed wheel geometry back into the
    // wheel variables. A set without mass gets the smallest mass, with a
    // log line naming the bike.
    void Setup();
    // Every raw and smoothed input, the slipstream wind, the double-tap
    // values and the throttle memory to 0.
    virtual void ClearInputs();
    // doubleTapDecay = doubletap rate / (6 n) * (doubletap return * 50),
    // n the entrant's double-tap divisor (at least 1).
    virtual void SetDoubleTapDecay();
    // The six per-step accumulators to 0 and their scale to 1.
    void ResetForces();

    // The rigid body's placement, then each wheel re-placed (network state).
    void SetPose(const Vec3& newPosition, const Quat& newOrientation);
    void SetSuspensionPositions(f32 frontPosition, f32 backPosition);
    // The start: the back wheel spinning by amount (0..1) and the throttle
    // open as far as the rider held it when the lights went out.
    void SpinAtTheStart(f32 amount, f32 startThrottle);
    // The six smoothed inputs stored directly (a remote bike's state).
    void SetInputs(f32 newThrottle, f32 newSteer, f32 newBrakeLever, f32 newFrontBrake, f32 newBackBrake,
                   f32 newRiderPosition);

    // The owner's entrant, or a default one when it has none.
    const Entrant& OwnerEntrant() const;
    // The forward speed v and the curve speed s of this sub-step.
    f32 ForwardSpeed() const { return localVelocity.z; }

    // 1. owner
    BikeMachine* owner = nullptr;
    Vec3 clearedVector;
    // 2. force-point heights above the centre of mass
    f32 riderForcePoint = 0, frontForcePoint = 0, backForcePoint = 0, floorForcePoint = 0;
    f32 wheelbase = 0;       // from the centre of mass to each wheel, along the bike
    f32 wheelsFriction = 0;  // the tyres' side friction
    // 3. turn force
    SampledCurve turnForceCurve;
    f32 turnForceMax = 0, turnForceDragMax = 0, turnForceNoAccScale = 0;
    SampledCurve turnForceAngleCurve;
    // 4. spin, lock, burnouts and power slides
    f32 spinDriveScale = 0, spinSlideScale = 0, lockDriveScale = 0;
    f32 frontLockSlideScale = 0, backLockSlideScale = 0, spinRevScale = 0;
    f32 donutForceScale = 0, donutSpeed = 0;
    f32 powerslideMagnitude = 0, powerslideMinLean = 0, powerslideMinAcc = 0;
    f32 lockLeanTorqueLossScale = 0, lockLeanDampingLossScale = 0, lockMinSpeed = 0, lockFullOnSpeed = 0;
    f32 frontLockedMaxLean = 0, frontLockedMinSideForceMult = 0, frontLockedCounterForceMax = 0;
    f32 frontLockedLeanAbilityLoss = 0;
    // 5. tyre force limits and drag
    f32 frontSlideForceMax = 0, frontDriveForceMax = 0, frontBrakeForceMax = 0;
    f32 backSlideForceMax = 0, backDriveForceMax = 0, backBrakeForceMax = 0;
    f32 frontReactionScale = 0, backReactionScale = 0;
    f32 airResistance = 0, riderAirResistanceMin = 0, riderAirResistanceMid = 0, riderAirResistanceMax = 0;
    f32 lowSpeedFriction = 0, lowSpeedFrictionMaxVel = 0;
    f32 gravScale = 0, xAirGravScale = 0;
    // 6. lean
    SampledCurve leanAngleCurve;
    SampledCurve crashAngleCurve;
    SampledCurve leanRateCurve;
    f32 leanRateDamping = 0, steerBias = 0;
    f32 leanAngleMax = 0;
    SampledCurve brakeLeanCurve;
    SampledCurve throttleLeanCurve;
    f32 leanAccRate = 0, leanRateBrakeScale = 0, leanRateAccScale = 0;
    f32 leanFrictionScale = 0, leanRateFrictionScale = 0;
    // 7. the rider's weight shift, reverse
    f32 frontTiltModifier = 0, frontTiltDefault = 0;
    f32 backTilt[kBackTiltGears] = {};  // per gear
    f32 backTiltModifier = 0, backTiltModifierMinSpeed = 0, backTiltDefault = 0, backTiltDefaultMinSpeed = 0;
    f32 brakeModifier = 0, accModifier = 0;
    f32 reverseSpeed = 0, reverseForce = 0;
    // 8. wheels and brakes, front first
    Wheel wheels[2];
    BikeBrake brakes[2];
    SampledCurve lockCurves[2];
    f32 frontBrakeAutoAmount = 0, backBrakeAutoAmount = 0;
    f32 lockGrace[2] = {};
    f32 lockRate[2] = {};
    // 10. crashes, controls, engine temperature
    f32 crashMaxBumpVel = 0;
    f32 doubleTapRate = 0, doubleTapDecay = 0;
    ControlRates controlRates;
    f32 crashMaxSlideVel = 0, crashMaxAngVel = 0, slideCrashTime = 0;
    EngineTempParams engineTempParams;
    u8 humanRider = 1;  // 0 for computer riders
    // 11. boosts, jitter, gear hold, wobble, stunts, realism, drag
    f32 torqueBoost[kTorqueBoostGears] = {};
    f32 torqueBoostSlow = 0, torqueBoostSlowMaxSpeed = 0;
    f32 jitterMinSideForce = 0, jitterSideForceMult = 0, jitterSpinScaleMult = 0;
    f32 gearMinAcc = 0, gearMaxAngle = 0;
    f32 wobbleMag = 0, wobbleFreq = 0, wobbleBrakeMin = 0, wobbleBrakeScale = 0, wobbleBrakeMax = 0;
    f32 stuntSteerAdjust = 0, wheelieAutoTorqueDamping = 0, wheelieAutoAmount = 0;
    // The realism scales are the crash's impulse scales (bike_crash.cpp):
    // [0] the knock of the ground and walls, [1] of another bike, [2] of a
    // placed object, and [3] the scale of the lever at which another bike
    // strikes. The set-up works them out from the entrant's third realism
    // value, and nothing else sets them, so a rider who chose less realism
    // takes softer knocks.
    f32 realismScale[4] = {};
    f32 dragMultiplier = 0;

    // The state of the dynamics, cleared by Reset.
    // Wheels on the ground this sub-step (what ContactCount answers); it
    // hides the rigid body's count of contacts on its list, which stays
    // RigidBody::contactCount.
    i32 contactCount = 0;
    i32 frontContactCount = 0;  // front-wheel contacts this sub-step
    u32 crashed = 0;
    i32 crashKind = 0;
    f32 rawFrontBrake = 0, rawBackBrake = 0, rawRiderPosition = 0;
    f32 frontBrake = 0, backBrake = 0, riderPosition = 0;
    f32 previousRawThrottle = 0, doubleTap = 0;
    f32 combinedBrake = 0;
    i32 cutOutSteps = 0;
    f32 engineTemp = 0;
    f32 leanAngle = 0, targetLean = 0, throttleMemory = 0;
    Vec3 contactLateral, contactNormal, contactForward;
    Vec3 localVelocity, localAngularVelocity;
    f32 grip = 1, surfaceDrag = 0;
    f32 wheelFriction[2] = {1, 1};
    i32 fallSide = 0;
    u32 powerSliding = 0;
    f32 wobble = 0, wheelieTorque = 0, wheelRevs = 0;
    Vec3 slipstreamWind;
    f32 slideTime = 0, skidLevel = 0, jitter = 0, bumpDistance = 0;
    // The per-step accumulators that sound, rumble and the rider read.
    f32 hitLevel = 0, slideLevel = 0, rollLevel = 0, airTiltLevel = 0, groundTiltLevel = 0, scrapeLevel = 0;
    f32 levelScale = 1;
    // The strongest collision impulse since the levels were cleared.
    f32 biggestImpulse = 0;
    i32 biggestImpulseKind = 0;
    u32 biggestImpulseSurface = 0;
    Vec3 biggestImpulsePoint;
    // May the engine overheat and cut out (no bike heats its engine today).
    u8 canOverheat = 0;
    // Nothing drives the bike this step (a ghost between laps, a bike whose
    // machine is silent, one left out of the session): it holds its place,
    // asleep through the whole step. Set before each step from the race's
    // own state (Hold).
    u8 held = 0;
    void Hold(bool on);
    u32 cutOutCounter = 0;

private:
    // The parts of SimulateGrounded, in their order (bike_step.cpp,
    // bike_drive.cpp, bike_tyres.cpp, bike_stunts.cpp).
    void SteerAndLean(GroundedStep& g);
    void LeanTorque(GroundedStep& g);
    void EngineAndDrive(GroundedStep& g);
    void BrakesAndDrag(GroundedStep& g);
    void TurnForces(GroundedStep& g);
    void BackWheelSpin(GroundedStep& g);
    void WheelLocks(GroundedStep& g);
    void GripCircle(GroundedStep& g);
    void ApplyTyreForces(GroundedStep& g);
    void Stunts(GroundedStep& g);
};
