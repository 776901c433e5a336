// Room bike: the bike's physical side.
// This header is the room's front door.
//
//   bike_params.h     BikeParams: the parameter set (about 300 tweak
//                     variables under "bike/data/", "bike/", "brindle/")
//   bike_files.h      the parameter files a bike runs, in the settings syntax
//   bike_body.h       BikeBody: the bike's rigid body with every parameter
//                     as its set-up copied it (bike_setup.cpp)
//   setup_choice.h    the entrant's set-up choices: low, middle, high
//   powered_body.h    PoweredBody: a body with an engine and a gearbox
//   bike_engine.h     BikeEngine and BikeBrake, over sampled_curve.h
//   gearbox.h         Gearbox: gears, automatic choice, changes, clutch
//   wheel_joint.h     WheelJoint, and the bike's Wheel (wheel.h)
//   wheel_contact.h   WheelContact and the wheel-contact pool
//   bike_shape.h      BikeShape: frame spheres and a sphere per wheel
//   bike_contact.h    BikeContact: how the world sees a bike
//   bike_pair_tests.h the bike against the track and against bikes
//
// A bike's physical side is made by Bike::Create (racers/bike.h;
// bike_create.cpp): the bike's parameter files run through the settings
// reader (Bike::LoadParams, bike_load.cpp, with the rider's blend factors),
// then the body is built and set up, the shape and the contact made, and
// the contact registered with the collision world. Bike::Reset and
// Bike::PlaceOnGrid (bike_place.cpp) put it on the track.
#pragma once

#include "bike/bike_body.h"
#include "bike/bike_contact.h"
#include "bike/bike_files.h"
#include "bike/bike_pair_tests.h"
#include "bike/bike_params.h"
#include "bike/bike_shape.h"
#include "bike/setup_choice.h"
#include "bike/wheel_contact.h"
