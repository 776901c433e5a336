// One touching point between a body and the world or another body. The
// collision pass of each sub-step takes contacts from the pool and puts them
// on the owner body's list, where the body resolves them. A contact between
// two moving bodies is stored twice, once on each body, mirrored.
#pragma once

#include "core/maths/vec3.h"
#include "core/types.h"

class RigidBody;

struct Contact {
    Contact* next;
    Contact* previous;
    RigidBody* owner;
    RigidBody* other;     // null against the world or a static shape
    Vec3 lever;           // contact point minus the owner's position
    Vec3 otherLever;      // contact point minus the other body's position
    u32 reserved[3];      // for the shapes that need more
    Vec3 normal;          // unit, pointing towards the owner
    f32 planeD;           // the contact plane is normal . p + planeD = 0
    f32 depth;            // penetration, for position correction
    f32 secondDepth;      // as each pair test defines it
    u32 material;         // surface material; 0 away from the track
    u32 bump;             // wheel contacts: the bump row
    f32 friction;
    f32 restitution;
    u32 inUse;            // wheel contacts: the record is in use
    f32 factor;
    Vec3 relativeVelocity;  // owner's point velocity minus the other's
    f32 normalSpeed;        // normal . relative velocity, negative when closing
    f32 normalDotUp;        // normal . the owner's second axis
    f32 normalImpulse;      // accumulated over this sub-step
    f32 targetSpeed;        // the normal speed the impulse pass aims at

    // Refreshes the relative velocity and the two terms from it.
    void UpdateVelocity();
    // Appends the contact to its owner's list; with another body, takes a
    // mirrored record for that body (levers swapped, normal and plane
    // negated, depths and surface copied) and appends it to its list.
    static void AddMirror(Contact* contact);
};
