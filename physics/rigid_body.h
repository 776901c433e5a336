// The simulated body: the bike's body, loose trackside objects and every
// other moving thing that collides. Its state is position, orientation and
// linear and angular momentum; velocities follow from the momenta. During a
// sub-step it collects forces, impulses and position corrections and the
// contacts the collision pass found for it, resolves those contacts with an
// impulse pass (up to three more when it rests on several contacts) and
// friction forces, integrates itself with explicit Euler
// steps and goes to sleep once it has rested on the static world long enough.
//
// The world step drives it through the virtual operations below; subclasses
// (the bike body) override some of them.
//
// Conventions: y is up; the orientation matrix's rows are the body's axes in
// world space, so a body-space vector v is v x R in the world
// (Vec3::Rotate) and a world vector w is R x w in the body (RotateInverse).
#pragma once

#include "core/maths/matrix.h"
#include "core/maths/quat.h"
#include "core/maths/vec3.h"
#include "core/types.h"
#include "physics/rigid_body_desc.h"

struct Contact;

namespace Physics {
// Units per second squared.
extern Vec3 gravity;
}  // namespace Physics

class RigidBody {
public:
    enum SleepState : i32 { kAwake = 0, kSettling = 1, kAsleep = 2 };
    static constexpr u32 kStateSize = 64;
    // |v| below 1 mile per hour (in metres per second) and |w| below this
    // count as resting.
    static constexpr f32 kRestSpeed = 0.44694445f;
    static constexpr f32 kRestSpin = 0.2f;
    // Airborne for this long or more, the body does not settle.
    static constexpr f32 kRestAirborneTime = 0.3f;
    // What a body made with no mass, or no extent, gets instead.
    static constexpr f32 kMinimumMass = 0.001f;
    static constexpr f32 kMinimumInertia = 1e-6f;

    RigidBody();
    virtual ~RigidBody() = default;
    RigidBody(const RigidBody&) = delete;
    RigidBody& operator=(const RigidBody&) = delete;

    virtual i32 Kind() const { return 0; }
    // Adds the impulse (and lever x impulse) to the accumulators and applies
    // them at once. The contact (may be null) lets subclasses react.
    virtual void AddImpulseAtPoint(const Vec3& impulse, const Vec3& lever, Contact* contact);
    // F += force, T += lever x force; they act at the next Integrate.
    virtual void AddForceAtPoint(const Vec3& f, const Vec3& lever) {
        force = force + f;
        Vec3 moment;
        Vec3::Cross(moment, lever, f);
        torque = torque + moment;
    }
    // Merges the offset into the correction per axis: offsets in one
    // direction do not add up (the largest wins), opposite ones cancel.
    virtual void AddPositionCorrection(const Vec3& offset, const Vec3& lever);
    virtual void UpdateSleep(f32 dt);
    virtual void ClearContactSummary();
    virtual i32 ContactCount() const { return 0; }
    // Places the body at rest; the orientation is a rotation matrix.
    virtual void Reset(const Vec3& position, const Matrix33& orientation);
    virtual void Integrate(f32 dt);
    // Drops separating contacts, spreads waking through contacts with other
    // bodies, merges contacts, then updates the airborne time and sleep.
    virtual void CollisionResponse(f32 dt);
    virtual void AddGravity(f32 dt);
    // Position corrections and an impulse pass over the contacts (up to
    // three more with several contacts), then friction forces.
    virtual void StepContacts(f32 dt);
    virtual u32 StateSize() const { return kStateSize; }
    // Writes StateSize() bytes: position, linear and angular momentum,
    // quaternion, sleep state, sleep timer and airborne time, as 16
    // little-endian words.
    virtual void SaveState(u8* record) const;
    // Reads what SaveState wrote and places the body as Reset does. A record
    // with a value that is not finite, a sleep state out of range or a
    // quaternion far from unit length is refused (false) and the body is left
    // as it was. flags are for subclasses.
    virtual bool LoadState(const u8* record, u32 flags);

    // Mass, inertia, damping, surface and sleep settings. A mass or inertia
    // diagonal that is not above 0 (or not finite) is logged and replaced by
    // kMinimumMass or kMinimumInertia; a singular inertia by its diagonal.
    void SetDesc(const RigidBodyDesc& desc);
    // A body that never moves: inverse mass and inverse inertia 0.
    void MakeStatic();
    bool IsStatic() const { return inverseMass == 0.0f; }
    bool IsAsleep() const { return sleepState == kAsleep; }
    // Wakes an asleep body (a settling one is left alone).
    void Wake();

    void SetMomenta(const Vec3& linear, const Vec3& angular);
    void SetVelocities(const Vec3& linear, const Vec3& angular);
    void SetPlacement(const Vec3& newPosition, const Quat& newOrientation);
    // Adds the impulse accumulators to the momenta, re-derives the
    // velocities and clears the accumulators.
    void ApplyImpulses();
    // The impulse along the unit normal n at lever r that changes the normal
    // speed of that point by dv; 0 when the body cannot respond.
    f32 ImpulseForVelocity(const Vec3& r, const Vec3& n, f32 dv) const;
    // The same for a contact between this body (lever r1) and other (r2).
    f32 PairImpulseForVelocity(const Vec3& r1, const RigidBody& other, const Vec3& r2, const Vec3& n,
                               f32 dv) const;
    void AddContact(Contact* contact);
    void RemoveContact(Contact* contact);

    // The angular term n . ((Iw^-1 (r x n)) x r) of a contact impulse.
    f32 AngularResponse(const Vec3& r, const Vec3& n) const;
    // v + w x lever.
    Vec3 PointVelocity(const Vec3& lever) const {
        Vec3 spin;
        Vec3::Cross(spin, angularVelocity, lever);
        return velocity + spin;
    }
    // Rebuilds R and the inverse world inertia from the quaternion, then v,
    // w and |v| from the momenta.
    void UpdateDerived();

    Vec3 position;
    Vec3 linearMomentum;
    Vec3 angularMomentum;
    Quat orientation;
    Matrix33 rotation = Matrix33::identity;
    Vec3 velocity;
    Vec3 angularVelocity;
    f32 speed = 0.0f;
    Vec3 stepStartPosition;
    Vec3 previousStepStartPosition;
    Vec3 stepStartVelocity;
    Vec3 stepStartAngularVelocity;
    Quat stepStartOrientation;
    Matrix33 stepStartRotation = Matrix33::identity;
    Vec3 force;
    Vec3 torque;
    Vec3 linearImpulse;
    Vec3 angularImpulse;
    f32 mass = 1.0f;
    f32 inverseMass = 1.0f;
    Matrix33 bodyInertia = Matrix33::identity;
    Matrix33 inverseBodyInertia = Matrix33::identity;
    Matrix33 inverseWorldInertia = Matrix33::identity;
    Vec3 angularDamping;
    Vec3 linearDamping;
    u32 anisotropic = 0;  // 1 when the damping differs between axes
    u32 localFrame = 0;   // 1: linear damping acts along the body's axes
    f32 restitution = 0.3f;
    f32 friction = 1.0f;
    Vec3 positionCorrection;
    Contact* contactHead = nullptr;
    Contact* contactTail = nullptr;
    i32 contactCount = 0;
    i32 staticContactCount = 0;   // with the world or a static body
    i32 dynamicContactCount = 0;  // with other moving bodies
    f32 airborneTime = 0.0f;      // since the contact count last reached the minimum
    f32 mergeDistance = 0.3f;
    i32 minContactCount = 1;
    u32 keepAllContacts = 0;  // 1: close contacts are not merged
    i32 sleepState = kAwake;
    f32 sleepTimer = 0.0f;
    f32 timeAtRest = 0.2f;

private:
    void Damp(f32 dt);
    bool MergeContacts(Contact* contact);
    f32 ContactImpulse(Contact* contact, f32 dv);
    void ApplyContactImpulse(Contact* contact, f32 j);
    void SettleImpulses();
};
