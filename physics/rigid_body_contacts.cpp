// Rigid bodies: the contact list, its response and the impulse pass.
#include "physics/rigid_body.h"

#include <cmath>

#include "physics/contact.h"
#include "physics/contact_list.h"

namespace {

// Two normals pointing apart by more than 95 degrees (the negative sine of
// 5 degrees).
constexpr f32 kOpposedNormals = -0.087155744f;
constexpr f32 kMinimumResponse = 1e-6f;
constexpr f32 kMinimumSlip2 = 1e-4f;
constexpr f32 kFrictionGain = 10.0f;
constexpr f32 kFrictionLimit = 40.0f;  // times the mass
constexpr i32 kMaxImpulsePasses = 4;
// Contacts within this of the normal speed they aim at need no more passes.
constexpr f32 kClosingSpeed = 0.01f;

bool IsMoving(const RigidBody* body) { return body && body->inverseMass != 0.0f; }

bool Close(const Vec3& a, const Vec3& b, f32 distance) {
    return std::fabs(a.x - b.x) < distance && std::fabs(a.y - b.y) < distance && std::fabs(a.z - b.z) < distance;
}

}  // namespace

void RigidBody::ClearContactSummary() {
    contactHead = contactTail = nullptr;
    contactCount = staticContactCount = dynamicContactCount = 0;
}

void RigidBody::AddContact(Contact* contact) { ContactList::Append(*this, contact); }

void RigidBody::RemoveContact(Contact* contact) { ContactList::Unlink(*this, contact); }

f32 RigidBody::AngularResponse(const Vec3& r, const Vec3& n) const {
    Vec3 rn, turned, back;
    Vec3::Cross(rn, r, n);
    Vec3::RotateInverse(turned, rn, inverseWorldInertia);
    Vec3::Cross(back, turned, r);
    return Vec3::Dot(n, back);
}

f32 RigidBody::ImpulseForVelocity(const Vec3& r, const Vec3& n, f32 dv) const {
    const f32 k = inverseMass + AngularResponse(r, n);
    return std::fabs(k) > kMinimumResponse ? dv / k : 0.0f;
}

f32 RigidBody::PairImpulseForVelocity(const Vec3& r1, const RigidBody& other, const Vec3& r2, const Vec3& n,
                                      f32 dv) const {
    const f32 k = inverseMass + other.inverseMass + AngularResponse(r1, n) + other.AngularResponse(r2, n);
    return std::fabs(k) > kMinimumResponse ? dv / k : 0.0f;
}

// Compares the contact with every later one and drops the one of each close
// pair that matters less. Returns false when the contact itself was dropped.
bool RigidBody::MergeContacts(Contact* contact) {
    for (Contact* later = contact->next; later;) {
        Contact* following = later->next;
        if (!contact->other && !later->other && Vec3::Dot(contact->normal, later->normal) < kOpposedNormals) {
            // Touching the world from opposite sides: keep the shallower
            // penetration at the previous position.
            if (later->secondDepth < contact->secondDepth) {
                RemoveContact(contact);
                return false;
            }
            RemoveContact(later);
        } else if (!keepAllContacts && Close(contact->lever, later->lever, mergeDistance)) {
            if (contact->depth > later->depth) {
                RemoveContact(later);
            } else {
                RemoveContact(contact);
                return false;
            }
        }
        later = following;
    }
    return true;
}

void RigidBody::CollisionResponse(f32 dt) {
    // Separating contacts go first, so that merging never keeps a contact
    // that is about to be dropped in place of one that holds the body.
    for (Contact* c = contactHead; c;) {
        Contact* following = c->next;
        c->UpdateVelocity();
        if (c->normalSpeed > 0.0f) {
            RemoveContact(c);
        } else if (IsMoving(c->other)) {
            // Sleep spreads both ways through a moving body: an asleep body
            // touching an awake one wakes, an awake one wakes the other.
            // Settling bodies neither wake nor are woken, so that a heap
            // can settle as a whole.
            if (sleepState == kAsleep && c->other->sleepState == kAwake) Wake();
            if (sleepState == kAwake) c->other->Wake();
            if (sleepState != kAsleep) ++dynamicContactCount;
        } else {
            ++staticContactCount;
        }
        c = following;
    }
    for (Contact* c = contactHead; c;) {
        // Merging may drop this contact or later ones: go on from whatever
        // now follows its place in the list.
        Contact* before = c->previous;
        if (MergeContacts(c)) {
            c = c->next;
        } else {
            c = before ? before->next : contactHead;
        }
    }
    airborneTime = contactCount < minContactCount ? airborneTime + dt : 0.0f;
    UpdateSleep(dt);
}

// The impulse along the contact's normal that changes its normal speed by
// dv, applied to both bodies; returns it.
f32 RigidBody::ContactImpulse(Contact* c, f32 dv) {
    RigidBody* other = c->other;
    f32 j;
    if (!other) {
        j = ImpulseForVelocity(c->lever, c->normal, dv);
    } else {
        j = PairImpulseForVelocity(c->lever, *other, c->otherLever, c->normal, dv);
    }
    ApplyContactImpulse(c, j);
    return j;
}

void RigidBody::ApplyContactImpulse(Contact* c, f32 j) {
    AddImpulseAtPoint(c->normal * j, c->lever, c);
    if (c->other) c->other->AddImpulseAtPoint(c->normal * -j, c->otherLever, c);
    c->normalImpulse += j;
}

// With several contacts, one contact's impulse upsets the others: a body
// resting on three points rocks, one point lifting as the next is pushed.
// Up to three more passes bring each contact's normal speed to what its
// first impulse aimed at, taking back impulse where a contact now pushes
// apart too fast (never below none). A lone contact never needs them.
void RigidBody::SettleImpulses() {
    for (i32 pass = 1; pass < kMaxImpulsePasses; ++pass) {
        bool changed = false;
        for (Contact* c = contactHead; c; c = c->next) {
            c->UpdateVelocity();
            const f32 error = c->targetSpeed - c->normalSpeed;
            if (std::fabs(error) <= kClosingSpeed) continue;
            const f32 wanted = c->other ? PairImpulseForVelocity(c->lever, *c->other, c->otherLever, c->normal, error)
                                        : ImpulseForVelocity(c->lever, c->normal, error);
            const f32 j = std::fmax(c->normalImpulse + wanted, 0.0f) - c->normalImpulse;
            if (j == 0.0f) continue;
            ApplyContactImpulse(c, j);
            changed = true;
        }
        if (!changed) break;
    }
}

void RigidBody::StepContacts(f32 /*dt*/) {
    if (!contactHead || sleepState == kAsleep) return;
    for (Contact* c = contactHead; c; c = c->next) {
        RigidBody* other = c->other;
        const f32 d = c->depth;
        if (inverseMass == 0.0f) {
            if (other) other->AddPositionCorrection(c->normal * -d, c->otherLever);
        } else if (!IsMoving(other)) {
            AddPositionCorrection(c->normal * d, c->lever);
        } else {
            const Vec3 flat(c->normal.x, 0.0f, c->normal.z);
            const f32 length = Vec3::Length(flat);
            if (length != 0.0f) {
                const Vec3 push = flat * length * d;
                const f32 total = mass + other->mass;
                AddPositionCorrection(push * (other->mass / total), c->lever);
                other->AddPositionCorrection(push * -(mass / total), c->otherLever);
            }
        }
        c->UpdateVelocity();
        c->targetSpeed = -c->restitution * c->normalSpeed;
        ContactImpulse(c, -(1.0f + c->restitution) * c->normalSpeed);
    }
    if (contactHead != contactTail) SettleImpulses();
    for (Contact* c = contactHead; c; c = c->next) {
        if (!(c->normalImpulse > 0.0f && c->friction > 0.0f)) continue;
        const Vec3 slip = c->relativeVelocity - c->normal * c->normalSpeed;
        const f32 slip2 = Vec3::Dot(slip, slip);
        if (slip2 < kMinimumSlip2) continue;
        const f32 slipSpeed = std::sqrt(slip2);
        f32 magnitude = kFrictionGain * c->friction * slipSpeed * c->normalImpulse;
        if (magnitude > kFrictionLimit * mass) magnitude = kFrictionLimit * mass;
        AddForceAtPoint(slip * (-magnitude / slipSpeed), c->lever);
    }
}
