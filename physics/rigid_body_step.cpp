// Rigid bodies: forces, impulses, corrections, integration and sleep.
#include "physics/rigid_body.h"

#include <cmath>

namespace {

// Per axis: corrections one way keep the largest, opposite ones add.
f32 MergeCorrection(f32 a, f32 c) {
    if (c <= 0.0f && a <= 0.0f) return std::fmin(a, c);
    if (c > 0.0f && a >= 0.0f) return std::fmax(a, c);
    return a + c;
}

// The damping term d * m of one momentum component, limited so that over dt
// it brings the component to 0 at most, never past it.
f32 DampingTerm(f32 damping, f32 momentum, f32 dt) {
    const f32 fraction = damping * dt;
    if (fraction >= 1.0f) return momentum / dt;
    return damping * momentum;
}

}  // namespace

void RigidBody::AddImpulseAtPoint(const Vec3& impulse, const Vec3& lever, Contact* /*contact*/) {
    linearImpulse = linearImpulse + impulse;
    Vec3 moment;
    Vec3::Cross(moment, lever, impulse);
    angularImpulse = angularImpulse + moment;
    ApplyImpulses();
}

void RigidBody::AddPositionCorrection(const Vec3& offset, const Vec3& /*lever*/) {
    Vec3& a = positionCorrection;
    a = Vec3(MergeCorrection(a.x, offset.x), MergeCorrection(a.y, offset.y), MergeCorrection(a.z, offset.z));
}

void RigidBody::ApplyImpulses() {
    linearMomentum = linearMomentum + linearImpulse;
    angularMomentum = angularMomentum + angularImpulse;
    velocity = linearMomentum * inverseMass;
    Vec3::RotateInverse(angularVelocity, angularMomentum, inverseWorldInertia);
    speed = Vec3::Length(velocity);
    linearImpulse = angularImpulse = Vec3::zero;
}

void RigidBody::AddGravity(f32 /*dt*/) {
    if (sleepState == kAsleep) return;
    force = force + Physics::gravity * mass;
}

void RigidBody::Damp(f32 dt) {
    if (!anisotropic) {
        force = force - linearMomentum * linearDamping.x;
        torque = torque - angularMomentum * angularDamping.x;
        return;
    }
    if (!(dt > 0.0f)) return;
    // Linear damping along the world axes, or the body's when localFrame is
    // set; angular damping always along the body's axes.
    Vec3 p = linearMomentum;
    if (localFrame) Vec3::RotateInverse(p, linearMomentum, rotation);
    Vec3 linearTerm(DampingTerm(linearDamping.x, p.x, dt), DampingTerm(linearDamping.y, p.y, dt),
                    DampingTerm(linearDamping.z, p.z, dt));
    if (localFrame) Vec3::Rotate(linearTerm, Vec3(linearTerm), rotation);
    Vec3 l;
    Vec3::RotateInverse(l, angularMomentum, rotation);
    Vec3 angularTerm(DampingTerm(angularDamping.x, l.x, dt), DampingTerm(angularDamping.y, l.y, dt),
                     DampingTerm(angularDamping.z, l.z, dt));
    Vec3::Rotate(angularTerm, Vec3(angularTerm), rotation);
    force = force - linearTerm;
    torque = torque - angularTerm;
}

void RigidBody::Integrate(f32 dt) {
    if (sleepState == kAsleep) return;
    previousStepStartPosition = stepStartPosition;
    stepStartPosition = position;
    stepStartVelocity = velocity;
    stepStartAngularVelocity = angularVelocity;
    stepStartOrientation = orientation;
    stepStartRotation = rotation;

    Damp(dt);
    if (sleepState == kSettling && timeAtRest > 0.0f) {
        const f32 fade = 1.0f - sleepTimer / timeAtRest;
        linearMomentum = linearMomentum * fade;
        angularMomentum = angularMomentum * fade;
    }

    position = position + velocity * dt;
    linearMomentum = linearMomentum + force * dt;
    angularMomentum = angularMomentum + torque * dt;

    // dq = (w/2) q dt with q = (v, s): s' = s - h.v, v' = v + h s + h x v.
    const Vec3 h = angularVelocity * (dt * 0.5f);
    const Vec3 v(orientation.x, orientation.y, orientation.z);
    const f32 s = orientation.w;
    Vec3 turn;
    Vec3::Cross(turn, h, v);
    const Vec3 nv = v + h * s + turn;
    const f32 ns = s - Vec3::Dot(h, v);
    const f32 scale = 1.0f / std::sqrt(nv.x * nv.x + nv.y * nv.y + nv.z * nv.z + ns * ns);
    orientation = Quat(nv.x * scale, nv.y * scale, nv.z * scale, ns * scale);

    UpdateDerived();
    ApplyImpulses();

    position = position + positionCorrection;
    force = torque = positionCorrection = Vec3::zero;
}

void RigidBody::UpdateSleep(f32 dt) {
    if (sleepState == kAsleep) return;
    const bool resting = staticContactCount >= 1 && airborneTime < kRestAirborneTime && speed < kRestSpeed &&
                         Vec3::Length(angularVelocity) < kRestSpin;
    if (!resting) {
        sleepState = kAwake;
        return;
    }
    if (sleepState == kAwake) {
        sleepState = kSettling;
        sleepTimer = 0.0f;
    }
    sleepTimer += dt;
    if (sleepTimer > timeAtRest) sleepState = kAsleep;
}
