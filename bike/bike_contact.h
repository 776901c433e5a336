// How the physics world sees a bike: its compound shape and its body, the
// owning bike, and whether it meets other bikes (not when its entrant rides
// see-through).
#pragma once

#include "core/types.h"
#include "physics/collision_object.h"

struct Bike;
class BikeBody;
class BikeShape;

class BikeContact : public CollisionObject {
public:
    BikeContact(BikeShape* bikeShape, BikeBody* bikeBody, Bike* owner);

    static void* operator new(size_t size) noexcept;
    static void operator delete(void* block) noexcept;

    bool CollidesWithBodies() const override { return IsCollidable() && collidesWithBodies != 0; }

    Bike* bike = nullptr;
    u8 collidesWithBodies = 1;
};
