#include "bike/bike_contact.h"

#include "core/memory/memory_context.h"
#include "bike/bike_body.h"
#include "bike/bike_shape.h"

BikeContact::BikeContact(BikeShape* bikeShape, BikeBody* bikeBody, BikeMachine* owner)
    : CollisionObject(bikeShape, bikeBody), bike(owner) {}

void* BikeContact::operator new(size_t size) noexcept { return Mem::Alloc(size); }
void BikeContact::operator delete(void* block) noexcept { Mem::Free(block); }
