// Wheel contacts: the track test's contacts for a wheel, kept on the
// wheel's own list (not the body's), from a pool of their own that every
// collision pass empties. The record holds a contact core of the usual
// layout (its own links unused), the wheel's index and the wheel.
#pragma once

#include "core/types.h"
#include "physics/contact.h"

class PoweredBody;
class RigidBody;
class WheelJoint;

struct WheelContact {
    WheelContact* next;
    WheelContact* previous;
    Contact core;  // core.bump is the bump row, core.inUse set by the track test
    i32 wheelIndex;  // 0 front, 1 back
    WheelJoint* wheel;

    // Appends the record to its wheel's list. When it names another body,
    // that body gets a mirrored ordinary contact (levers swapped, normal
    // and plane negated, depths, friction and restitution copied).
    static void Add(WheelContact* contact);
};

namespace WheelContactPool {

constexpr i32 kCapacity = 100;

// Resizes the pool (0 frees it). False when the records could not be
// allocated (the pool is then empty).
bool SetCapacity(i32 capacity);
// Every record free.
void Reset();
// A cleared record for the body's wheel (other: the body it touches, null
// against the track); null once the pool is used up.
WheelContact* Take(RigidBody* body, i32 wheelIndex, WheelJoint* wheel, RigidBody* other);

i32 Capacity();
i32 Taken();

}  // namespace WheelContactPool
