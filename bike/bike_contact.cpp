/*
 * Binds shape and body into one collision object that knows its bike.
 */
#include "bike/bike_contact.h"

#include "bike/bike_body.h"
#include "bike/bike_shape.h"

BikeContact::BikeContact(BikeShape* bikeShape, BikeBody* bikeBody, BikeMachine* owner)
    : CollisionObject(bikeShape, bikeBody), bike(owner) {}
