// The bike body's life: construction, reset, contacts, inputs and the
// network's direct placements.
#include "bike/bike_body.h"

#include "bike/bike_machine.h"
#include "bike/bike_params.h"
#include "race/state/entrant.h"

BikeBody::BikeBody(BikeMachine* bike) : owner(bike) {
    wheels[kFront].SetBody(this);
    wheels[kBack].SetBody(this);
    // Setup derives its fields from the owner's entrant, so owner is set in the initialiser list
    // before this call.
    Setup();
}

const Entrant& BikeBody::OwnerEntrant() const {
    // One shared default keeps the returned reference valid when there is no owner or no entrant,
    // so callers need no null test.
    static const Entrant kNone;
    return owner && owner->entrant ? *owner->entrant : kNone;
}

void BikeBody::Reset(const Vec3& newPosition, const Matrix33& newOrientation) {
    RigidBody::Reset(newPosition, newOrientation);
    gearbox.Reset(1);
    gearbox.SetDirection(Gearbox::kUncoupled);
    engine.Reset();
    leanAngle = targetLean = throttleMemory = 0.0f;
    for (Wheel& wheel : wheels) wheel.Reset();
    ClearContactSummary();
    // The bike's own axes stand in for the contact frame until PrepareContacts builds one from the
    // wheels. They are read from rotation, so the rigid body's reset has to come first.
    contactLateral = rotation.Row(0);
    contactNormal = rotation.Row(1);
    contactForward = rotation.Row(2);
    localVelocity = localAngularVelocity = Vec3::zero;
    crashed = 0;
    crashKind = 0;
    slideTime = 0.0f;
    fallSide = 0;
    powerSliding = 0;
    wheelieTorque = 0.0f;
    skidLevel = 0.0f;
    ClearInputs();
    clearedVector = Vec3::zero;
    wheelRevs = wobble = jitter = 0.0f;
    ResetForces();
    bumpDistance = 0.0f;
}

void BikeBody::ClearContactSummary() {
    RigidBody::ClearContactSummary();
    for (Wheel& wheel : wheels) wheel.ResetContactSummary();
    contactCount = 0;
    frontContactCount = 0;
}

void BikeBody::ClearInputs() {
    rawThrottle = rawSteer = rawBrakeLever = 0.0f;
    throttle = brakeLever = steer = 0.0f;
    rawFrontBrake = rawBackBrake = rawRiderPosition = 0.0f;
    frontBrake = backBrake = riderPosition = 0.0f;
    slipstreamWind = Vec3::zero;
    previousRawThrottle = doubleTap = 0.0f;
    throttleMemory = 0.0f;
}

void BikeBody::SetDoubleTapDecay() {
    const i32 steps = OwnerEntrant().doubleTapSteps;
    const f32 n = f32(steps > 1 ? steps : 1);
    // UpdateControls subtracts this once per call, with no dt. At a return of 0.02 the last factor
    // is 1, so with n = 2 a level of one doubleTapRate is gone after 12 calls.
    doubleTapDecay = doubleTapRate / (6.0f * n) * (BikeParams::control.doubletapReturn.value * 50.0f);
}

void BikeBody::ResetForces() {
    levelScale = 1.0f;
    hitLevel = slideLevel = rollLevel = airTiltLevel = groundTiltLevel = scrapeLevel = 0.0f;
}

void BikeBody::SetPose(const Vec3& newPosition, const Quat& newOrientation) {
    SetPlacement(newPosition, newOrientation);
    for (Wheel& wheel : wheels) wheel.Integrate(0.0f);
}

void BikeBody::SetSuspensionPositions(f32 frontPosition, f32 backPosition) {
    wheels[kFront].suspensionPosition = frontPosition;
    wheels[kBack].suspensionPosition = backPosition;
}

// Nothing is ramped or clamped here, so the caller must keep the ranges. The raw inputs stay as
// they were: a later UpdateControls would ramp from these values towards them.
void BikeBody::SetInputs(f32 newThrottle, f32 newSteer, f32 newBrakeLever, f32 newFrontBrake, f32 newBackBrake,
                         f32 newRiderPosition) {
    throttle = newThrottle;
    steer = newSteer;
    brakeLever = newBrakeLever;
    frontBrake = newFrontBrake;
    backBrake = newBackBrake;
    riderPosition = newRiderPosition;
}
