// The wheel joint: a suspended, spinning wheel attached to a powered body,
// the base of the bike's Wheel. The wheel slides along its suspension axis
// (body space) from its anchor; its centre in the world is the body's
// position + orientation * (anchor + axis * suspension position). The
// track test puts the wheel's ground contacts on the wheel's own list, not
// on the body's.
#pragma once

#include "core/maths/vec3.h"
#include "core/types.h"

class PoweredBody;
struct WheelContact;

// What WheelJoint::SetParams takes.
struct WheelJointDesc {
    Vec3 anchor;                   // body space
    Vec3 axis = Vec3(0, 1, 0);     // the suspension's, body space
    f32 mass = 0.1f;
    f32 radius = 0.9f;  // the tyre's outer radius
    f32 width = 0.3f;
    f32 travelMin = -0.5f;
    f32 travelMax = 0.5f;
    f32 maxSpeed = 8.0f;  // of the suspension
    f32 spring = 150.0f;
    f32 damping = 10.0f;
    f32 spinRate = 0.5f;
    f32 lockRate = 0.5f;

    // The library's defaults at the anchor.
    static WheelJointDesc DefaultParams(const Vec3& anchor);
};

class WheelJoint {
public:
    static constexpr u32 kStateSize = 36;
    static constexpr f32 kTwoPi = 6.2831855f;

    WheelJoint() = default;
    virtual ~WheelJoint() = default;
    WheelJoint(const WheelJoint&) = delete;
    WheelJoint& operator=(const WheelJoint&) = delete;

    // Copies the record, then Reset.
    void SetParams(const WheelJointDesc& desc);

    // At rest at the top of nothing: travel, spin and contacts cleared, the
    // world vectors and centre from the body.
    virtual void Reset();
    // The library's own motion (the bike's wheel replaces it): a free
    // wheel springs on its own mass and spins towards the engine's speed;
    // one on the ground rolls with the road.
    virtual void Integrate(f32 dt);
    // The bike's wheel finds its ground among its contacts and pushes the
    // body with its spring; the library's joint does neither.
    virtual void ContactPass(f32 /*dt*/) {}
    virtual void ApplySuspension(f32 /*dt*/) {}
    virtual u32 StateSize() const { return kStateSize; }
    // Suspension position and speed, spin angle, spin, spin and lock
    // amounts and the previous centre: 9 little-endian words. A set flag
    // with no amount is cleared first, and an amount without its flag
    // zeroed, so that a loaded record gives the same flags.
    virtual void SaveState(u8* record);
    // Refuses (false, nothing changed) a record with a value that is not
    // finite. flags are for subclasses.
    virtual bool LoadState(const u8* record, u32 flags);

    void AddContact(WheelContact* contact);
    void RemoveContact(WheelContact* contact);
    // The contact list emptied and the chosen contact's summary reset.
    void ResetContactSummary();
    // The world anchor offset and axis from the body's orientation.
    void UpdateWorldVectors();
    // Body position + world anchor offset + world axis * suspension position.
    Vec3 CentreFromBody() const;
    // Outer radius minus half the width: where the tyre's tube runs.
    f32 RimRadius() const { return radius - width * 0.5f; }

    PoweredBody* body = nullptr;
    f32 suspensionPosition = 0.0f;
    f32 suspensionSpeed = 0.0f;
    f32 spinAngle = 0.0f;  // 0 .. 2 pi
    f32 spin = 0.0f;       // radians per second
    f32 spare = 0.0f;
    u32 spinning = 0;
    f32 spinAmount = 0.0f;  // 0..1
    f32 spinRate = 0.0f;
    u32 locked = 0;
    f32 lockAmount = 0.0f;  // 0..1
    f32 lockRate = 0.0f;
    Vec3 anchor;
    Vec3 axis;
    f32 mass = 0.0f;
    f32 radius = 0.0f;
    f32 width = 0.0f;
    f32 spring = 0.0f;
    f32 damping = 0.0f;
    f32 travelMin = 0.0f;
    f32 travelMax = 0.0f;
    f32 maxSpeed = 0.0f;
    u32 front = 0;   // the front wheel
    u32 driven = 0;  // the engine drives this wheel
    Vec3 worldAnchor;
    Vec3 worldAxis;
    Vec3 centre;
    Vec3 previousCentre;
    Vec3 clearedVector;
    WheelContact* contactHead = nullptr;
    WheelContact* contactTail = nullptr;
    i32 contactCount = 0;
    u32 inContact = 0;
    Vec3 contactNormal;
    f32 planeDistance = 0.0f;
    Vec3 contactPoint;
    f32 surfaceGrip = 0.0f;
    f32 surfaceDrag = 1.0f;
    u32 surface = 0;
    u32 bump = 0;
    u32 previousSurface = 0;
    f32 axisDotNormal = -2.0f;
    f32 depth = -1.0f;
};
