// Rigid bodies: description, placement, derived velocities and saved state.
#include "physics/rigid_body.h"

#include <cmath>

#include "core/shell/log.h"
#include "physics/contact.h"
#include "physics/state_record.h"

namespace Physics {
Vec3 gravity(0.0f, -25.0f, 0.0f);
}

namespace {

// NaN fails the comparison and infinity fails isfinite.
bool Positive(f32 v) { return v > 0.0f && std::isfinite(v); }

bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// R^T M R: a body-space tensor in world axes (R's rows are the body's axes).
Matrix33 ToWorld(const Matrix33& bodyTensor, const Matrix33& r) {
    Matrix33 out;
    Matrix33::Conjugate(out, bodyTensor, r);
    return out;
}

}  // namespace

RigidBody::RigidBody() {
    // The description goes first because Reset derives velocities from the inverse mass and
    // inertia. Within a constructor Reset is this class's own version, so a subclass's override
    // does not run here.
    SetDesc(RigidBodyDesc());
    keepAllContacts = 0;
    Reset(Vec3::zero, Matrix33::identity);
}

// The momenta are kept, so a new mass changes the velocity: momentum 10 gives 5 at mass 2 and 2 at
// mass 5. It also sets the inverses anew, so MakeStatic has to follow it, not precede it.
void RigidBody::SetDesc(const RigidBodyDesc& desc) {
    mass = desc.mass;
    if (!Positive(mass)) {
        Log::Printf("Physics: a body's mass %g is not above 0; it gets %g\n", double(mass), double(kMinimumMass));
        mass = kMinimumMass;
    }
    inverseMass = 1.0f / mass;

    bodyInertia = desc.inertia;
    // The diagonal is repaired before the inversion, so the fallback below is built from positive
    // entries only.
    for (int i = 0; i < 3; ++i) {
        if (!Positive(bodyInertia.m[i][i])) {
            Log::Printf("Physics: a body's inertia %g on axis %d is not above 0; it gets %g\n",
                        double(bodyInertia.m[i][i]), i, double(kMinimumInertia));
            bodyInertia.m[i][i] = kMinimumInertia;
        }
    }
    inverseBodyInertia = bodyInertia;
    if (!Matrix33::InvertInPlace(inverseBodyInertia)) {
        Log::Printf("Physics: a body's inertia cannot be inverted; its diagonal is used\n");
        Matrix33::Set(bodyInertia, bodyInertia.m[0][0], 0, 0, 0, bodyInertia.m[1][1], 0, 0, 0, bodyInertia.m[2][2]);
        inverseBodyInertia = bodyInertia;
        Matrix33::InvertInPlace(inverseBodyInertia);
    }

    linearDamping = desc.linearDamping;
    angularDamping = desc.angularDamping;
    const Vec3& l = linearDamping;
    const Vec3& a = angularDamping;
    anisotropic = (l.x != l.y || l.x != l.z || a.x != a.y || a.x != a.z) ? 1 : 0;
    localFrame = 0;
    friction = desc.friction;
    restitution = desc.restitution;
    mergeDistance = desc.mergeDistance;
    minContactCount = desc.minContactCount;
    timeAtRest = desc.timeAtRest;
    UpdateDerived();
}

// Mass and body inertia keep their values; only the inverses become 0. Whatever momentum the body
// holds, the derived velocities are then 0.
void RigidBody::MakeStatic() {
    inverseMass = 0.0f;
    Matrix33::Set(inverseBodyInertia, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    UpdateDerived();
}

// The timer starts again from 0, so the time spent at rest before does not count towards the next
// sleep. The momenta are not touched.
void RigidBody::Wake() {
    if (sleepState != kAsleep) return;
    sleepState = kAwake;
    sleepTimer = 0.0f;
}

// The order matters: the world inertia needs the new rotation, and the spin needs the new world
// inertia. RotateInverse serves here as a plain matrix times vector product.
void RigidBody::UpdateDerived() {
    rotation.FromQuat(orientation);
    inverseWorldInertia = ToWorld(inverseBodyInertia, rotation);
    velocity = linearMomentum * inverseMass;
    Vec3::RotateInverse(angularVelocity, angularMomentum, inverseWorldInertia);
    speed = Vec3::Length(velocity);
}

// Leaves rotation and world inertia alone, so they must already match the orientation.
void RigidBody::SetMomenta(const Vec3& linear, const Vec3& angular) {
    linearMomentum = linear;
    angularMomentum = angular;
    velocity = linearMomentum * inverseMass;
    Vec3::RotateInverse(angularVelocity, angularMomentum, inverseWorldInertia);
    speed = Vec3::Length(velocity);
}

// The inertia is constant only in the body's axes, so the spin is turned into them, multiplied and
// turned back. The velocities are stored as given instead of being derived again, which spares
// them the rounding of a round trip.
void RigidBody::SetVelocities(const Vec3& linear, const Vec3& angular) {
    linearMomentum = linear * mass;
    Vec3 bodySpin, bodyMomentum;
    Vec3::RotateInverse(bodySpin, angular, rotation);
    Vec3::RotateInverse(bodyMomentum, bodySpin, bodyInertia);
    Vec3::Rotate(angularMomentum, bodyMomentum, rotation);
    velocity = linear;
    angularVelocity = angular;
    speed = Vec3::Length(velocity);
}

// Both momenta are kept. Turning the body changes its world inertia, so the same angular momentum
// means another spin; the linear velocity does not depend on the placement. The step-start values
// stay as they were, unlike in Reset.
void RigidBody::SetPlacement(const Vec3& newPosition, const Quat& newOrientation) {
    position = newPosition;
    orientation = newOrientation;
    rotation.FromQuat(orientation);
    inverseWorldInertia = ToWorld(inverseBodyInertia, rotation);
    Vec3::RotateInverse(angularVelocity, angularMomentum, inverseWorldInertia);
}

void RigidBody::Reset(const Vec3& newPosition, const Matrix33& newOrientation) {
    force = torque = linearImpulse = angularImpulse = Vec3::zero;
    stepStartVelocity = stepStartAngularVelocity = Vec3::zero;
    positionCorrection = Vec3::zero;
    ClearContactSummary();
    position = newPosition;
    linearMomentum = angularMomentum = Vec3::zero;
    orientation.FromMatrix33(newOrientation);
    // Comes after the orientation and momenta are set and before the step-start copies, which take
    // the rotation rebuilt here.
    UpdateDerived();
    stepStartPosition = previousStepStartPosition = position;
    stepStartOrientation = orientation;
    stepStartRotation = rotation;
    sleepState = kAwake;
    sleepTimer = 0.0f;
}

// LoadState reads in this same order, so the two must change together. Three vectors, a quaternion
// and three single values make 9 + 4 + 3 = 16 words, the 64 bytes of kStateSize; velocities are
// left out because they can be derived.
void RigidBody::SaveState(u8* record) const {
    PhysicsState::Writer w{record};
    w.V3(position);
    w.V3(linearMomentum);
    w.V3(angularMomentum);
    w.Q(orientation);
    w.I32(sleepState);
    w.F32(sleepTimer);
    w.F32(airborneTime);
}

bool RigidBody::LoadState(const u8* record, u32 /*flags*/) {
    PhysicsState::Reader r{record};
    // Everything is read into locals first, so a refused record has changed nothing. The
    // declarations are evaluated from left to right, which keeps the reads in the record's order.
    const Vec3 p = r.V3(), linear = r.V3(), angular = r.V3();
    const Quat q = r.Q();
    const i32 state = r.I32();
    const f32 timer = r.F32(), airborne = r.F32();
    const f32 qq = Quat::Dot(q, q);
    // qq is the squared length, so the limits 0.5 and 2 allow lengths from about 0.71 to 1.41.
    if (!Finite(p) || !Finite(linear) || !Finite(angular) || !std::isfinite(qq) || !(qq > 0.5f && qq < 2.0f) ||
        state < kAwake || state > kAsleep || !std::isfinite(timer) || !std::isfinite(airborne)) {
        return false;
    }
    force = torque = linearImpulse = angularImpulse = Vec3::zero;
    stepStartVelocity = stepStartAngularVelocity = Vec3::zero;
    positionCorrection = Vec3::zero;
    ClearContactSummary();
    position = p;
    linearMomentum = linear;
    angularMomentum = angular;
    // Taken without normalising, so the bits that were saved are the bits that come back.
    orientation = q;
    UpdateDerived();
    stepStartPosition = previousStepStartPosition = position;
    stepStartOrientation = orientation;
    stepStartRotation = rotation;
    sleepState = state;
    sleepTimer = timer;
    airborneTime = airborne;
    return true;
}
