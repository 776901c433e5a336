/*
 * Hands out wheel contacts from a pool in rising order and files each on its wheel, with a
 * mirrored contact for the other body when there is one. A record must be filled in before Add,
 * which copies its values into the mirror. None is given back singly: Reset reclaims them all by
 * setting the index to 0.
 */
#include "bike/wheel_contact.h"

#include "physics/collision_world.h"

#include "bike/wheel_joint.h"
#include "physics/contact_pool.h"
#include "physics/record_block.h"
#include "physics/rigid_body.h"

namespace wheel_contact {

struct Pool : RecordBlock<WheelContact> {
    i32 nextFree = 0;
};

Pool g_pool;

}  // namespace wheel_contact

void WheelContact::Add(WheelContact* contact) {
    // The wheel's list comes first, so the wheel keeps its contact even when no mirror can be had.
    contact->wheel->AddContact(contact);
    const Contact& core = contact->core;
    if (!core.other) return;
    Contact* mirror = ContactPool::Take(core.other, core.owner);
    if (!mirror) return;
    mirror->lever = core.otherLever;
    mirror->otherLever = core.lever;
    mirror->normal = -core.normal;
    mirror->planeD = -core.planeD;
    mirror->depth = core.depth;
    mirror->secondDepth = core.secondDepth;
    mirror->friction = core.friction;
    mirror->restitution = core.restitution;
    core.other->AddContact(mirror);
}

namespace WheelContactPool {

using wheel_contact::g_pool;

bool SetCapacity(i32 capacity) {
    const bool made = g_pool.Resize(capacity);
    // The index returns to 0 even after a failed resize, so it cannot point past the new records.
    Reset();
    return made;
}

// The records keep their old contents until Take clears each one as it is handed out again.
void Reset() { g_pool.nextFree = 0; }

WheelContact* Take(RigidBody* body, i32 wheelIndex, WheelJoint* wheel, RigidBody* other) {
    if (g_pool.nextFree >= g_pool.capacity) return nullptr;
    WheelContact* c = &g_pool.records[g_pool.nextFree++];
    *c = WheelContact{};
    c->core.factor = 1.0f;
    c->core.owner = body;
    c->core.other = other;
    c->wheelIndex = wheelIndex;
    c->wheel = wheel;
    return c;
}

i32 Capacity() { return g_pool.capacity; }
i32 Taken() { return g_pool.nextFree; }

}  // namespace WheelContactPool

namespace {
// The wheel contacts live and are emptied with the collision world's.
[[maybe_unused]] const bool g_wheelPoolAdded = CollisionWorld::AddPool(
    {"wheel contacts", WheelContactPool::kCapacity, WheelContactPool::SetCapacity, WheelContactPool::Reset});
}  // namespace
