/*
 * Slides a suspended wheel along its axis, spins it, and saves and restores that motion.
 * UpdateWorldVectors turns the anchor and axis with the body and CentreFromBody builds on the
 * result, so the first must run before the second whenever the body has turned. Without a body the
 * joint behaves as if it hung from an unrotated body at the origin.
 */
#include "bike/wheel_joint.h"

#include <cmath>

#include "bike/powered_body.h"
#include "bike/wheel_contact.h"
#include "physics/contact_list.h"
#include "physics/state_record.h"

namespace wheel_joint {

// Brings an angle into the range from 0 up to, but not including, a whole turn: 7 becomes about
// 0.717 and -1 about 5.283. An angle that is not finite becomes 0.
f32 Wrap(f32 angle) {
    if (!std::isfinite(angle)) return 0.0f;
    angle = std::fmod(angle, WheelJoint::kTwoPi);
    if (angle < 0.0f) angle += WheelJoint::kTwoPi;
    // fmod of a value a hair below a whole turn can round up to it.
    return angle < WheelJoint::kTwoPi ? angle : 0.0f;
}

f32 Clamp(f32 v, f32 low, f32 high) { return v < low ? low : (v > high ? high : v); }

}  // namespace wheel_joint

WheelJointDesc WheelJointDesc::DefaultParams(const Vec3& anchor) {
    WheelJointDesc desc;
    desc.anchor = anchor;
    return desc;
}

void WheelJoint::SetParams(const WheelJointDesc& desc) {
    anchor = desc.anchor;
    axis = desc.axis;
    mass = desc.mass;
    radius = desc.radius;
    width = desc.width;
    travelMin = desc.travelMin;
    travelMax = desc.travelMax;
    maxSpeed = desc.maxSpeed;
    spring = desc.spring;
    damping = desc.damping;
    spinRate = desc.spinRate;
    lockRate = desc.lockRate;
    // Reset comes last because it derives the world vectors and the centre from the new anchor and
    // axis; it also discards the wheel's motion.
    Reset();
}

void WheelJoint::UpdateWorldVectors() {
    if (body) {
        Vec3::Rotate(worldAnchor, anchor, body->rotation);
        Vec3::Rotate(worldAxis, axis, body->rotation);
    } else {
        worldAnchor = anchor;
        worldAxis = axis;
    }
}

Vec3 WheelJoint::CentreFromBody() const {
    const Vec3 origin = body ? body->position : Vec3::zero;
    return origin + worldAnchor + worldAxis * suspensionPosition;
}

void WheelJoint::ResetContactSummary() {
    contactHead = contactTail = nullptr;
    contactCount = 0;
    inContact = 0;
    surfaceDrag = 1.0f;
    // The surface must be kept before it is cleared. A second call in a row therefore loses it,
    // leaving 0 in both.
    previousSurface = surface;
    surface = 0;
    bump = 0;
    // No two unit vectors have a dot product of -2, so this cannot pass for a real contact's
    // value.
    axisDotNormal = -2.0f;
    depth = -1.0f;
}

void WheelJoint::Reset() {
    suspensionPosition = suspensionSpeed = 0.0f;
    spinAngle = spin = spare = 0.0f;
    ResetContactSummary();
    UpdateWorldVectors();
    centre = previousCentre = CentreFromBody();
    clearedVector = Vec3::zero;
    spinning = locked = 0;
    spinAmount = lockAmount = 0.0f;
    // Cleared here because ResetContactSummary has just copied the old surface into it.
    previousSurface = 0;
}

void WheelJoint::Integrate(f32 dt) {
    UpdateWorldVectors();
    f32 target = 0.0f;
    if (!inContact) {
        // The speed is updated first and the position then moves by the new speed, which keeps a
        // stiff spring steadier than the old speed would. The mass must not be 0.
        suspensionSpeed += ((-spring * suspensionPosition - damping * suspensionSpeed) / mass) * dt;
        suspensionSpeed = wheel_joint::Clamp(suspensionSpeed, -maxSpeed, maxSpeed);
        suspensionPosition = wheel_joint::Clamp(suspensionPosition + dt * suspensionSpeed, travelMin, travelMax);
        if (body) {
            const f32 ratio = body->gearbox.Ratio(body->gearbox.currentGear);
            const f32 turn = ratio * radius;
            // With the throttle shut the target is 0, so a wheel in the air runs down.
            if (turn != 0.0f) target = body->engine.revs / turn * 0.10471976f * body->throttle;
        }
    } else if (body && radius != 0.0f) {
        const Vec3 lever = worldAnchor + worldAxis * suspensionPosition;
        target = Vec3::Dot(body->PointVelocity(lever), body->rotation.Row(2)) / radius;
    }
    // Closes 10 dt of the gap: with dt 0.01, a spin of 20 and a target of 30 give 21. Steps longer
    // than 0.1 would overshoot the target.
    spin += (target - spin) * dt * 10.0f;
    spinAngle = wheel_joint::Wrap(spinAngle + spin * dt);
    previousCentre = centre;
    centre = CentreFromBody();
}

void WheelJoint::SaveState(u8* record) {
    if (!spinning) spinAmount = 0.0f;
    if (spinAmount == 0.0f) spinning = 0;
    if (!locked) lockAmount = 0.0f;
    if (lockAmount == 0.0f) locked = 0;
    PhysicsState::Writer w{record};
    w.F32(suspensionPosition);
    w.F32(suspensionSpeed);
    w.F32(spinAngle);
    w.F32(spin);
    w.F32(spinAmount);
    w.F32(lockAmount);
    w.V3(previousCentre);
}

bool WheelJoint::LoadState(const u8* record, u32 /*flags*/) {
    PhysicsState::Reader r{record};
    f32 values[9];
    for (f32& v : values) {
        // The values wait in a local array, so a refusal partway through leaves the wheel as it
        // was.
        v = r.F32();
        if (!std::isfinite(v)) return false;
    }
    suspensionPosition = values[0];
    suspensionSpeed = values[1];
    spinAngle = values[2];
    spin = values[3];
    spinAmount = values[4];
    lockAmount = values[5];
    previousCentre = Vec3(values[6], values[7], values[8]);
    // The record holds no flags; they follow from the amounts, which SaveState has brought into
    // line with them.
    spinning = spinAmount != 0.0f ? 1 : 0;
    locked = lockAmount != 0.0f ? 1 : 0;
    ResetContactSummary();
    UpdateWorldVectors();
    // The centre is not in the record but rebuilt from the body, so the body's own position and
    // orientation must be loaded before the wheel.
    centre = CentreFromBody();
    clearedVector = Vec3::zero;
    previousSurface = 0;
    return true;
}

void WheelJoint::AddContact(WheelContact* contact) { ContactList::Append(*this, contact); }

void WheelJoint::RemoveContact(WheelContact* contact) { ContactList::Unlink(*this, contact); }
