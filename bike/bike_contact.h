// How the physics world sees a bike: its compound shape and its body, the
// owning bike, whether it meets other bikes (not when its entrant rides
// see-through), and that it meets the ground even while it rests.
#pragma once

#include "core/memory/record_heap.h"
#include "core/types.h"
#include "physics/collision_object.h"

struct BikeMachine;
class BikeBody;
class BikeShape;

class BikeContact : public CollisionObject, public RecordHeap::Allocated {
public:
    BikeContact(BikeShape* bikeShape, BikeBody* bikeBody, BikeMachine* owner);


    bool CollidesWithBodies() const override { return IsCollidable() && collidesWithBodies != 0; }
    // A bike keeps meeting the ground while it rests. Its rest lasts one
    // sub-step at a time: the next contact pass wakes it, and its
    // integration judges the rest anew. Without the ground's contacts in
    // that sub-step the bike would count as in the air, drop for a sub-step
    // and fail the rest test, so that it rested only every other sub-step
    // (a bike standing still read a speed at the end of every game step,
    // and a fallen one was never found at rest).
    bool IsAwake() const override { return enabled != 0; }

    BikeMachine* bike = nullptr;
    u8 collidesWithBodies = 1;
};
