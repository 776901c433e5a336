/*
 * Refreshes a contact's velocity terms and puts a filled contact on the lists of the bodies it
 * touches. AddMirror copies geometry and surface only, so a pair test must set those fields first.
 */
#include "physics/contact.h"

#include "physics/contact_pool.h"
#include "physics/rigid_body.h"

void Contact::UpdateVelocity() {
    relativeVelocity = owner->PointVelocity(lever);
    if (other) relativeVelocity = relativeVelocity - other->PointVelocity(otherLever);
    normalSpeed = Vec3::Dot(normal, relativeVelocity);
    normalDotUp = Vec3::Dot(normal, owner->rotation.Row(1));
}

void Contact::AddMirror(Contact* contact) {
    contact->owner->AddContact(contact);
    if (!contact->other) return;
    Contact* mirror = ContactPool::TakeMirror();
    if (!mirror) return;
    mirror->owner = contact->other;
    mirror->other = contact->owner;
    mirror->lever = contact->otherLever;
    mirror->otherLever = contact->lever;
    // Both signs flip so the plane stays the same: y = 2 is (0,1,0) with -2, or (0,-1,0) with 2.
    mirror->normal = -contact->normal;
    mirror->planeD = -contact->planeD;
    mirror->depth = contact->depth;
    mirror->secondDepth = contact->secondDepth;
    mirror->friction = contact->friction;
    mirror->restitution = contact->restitution;
    contact->other->AddContact(mirror);
}
