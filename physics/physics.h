// Room physics: the rigid-body and collision library.
// This header is the room's front door.
//
//   rigid_body.h        RigidBody and its description (rigid_body_desc.h)
//   contact.h           Contact, and the pool it comes from (contact_pool.h)
//   shape.h             Shape and its kinds; SphereSetShape (sphere_set_shape.h)
//   pair_tests.h        the pair tests by shape kind; SphereSetPair and
//                       SphereSetVsTrack
//   collision_triangle.h  CollisionTriangle: a track face, its planes, its tests
//   tri_mesh_shape.h    TriMeshShape: the track's triangles under a box tree
//   collision_file.h    the ".collision" file and TrackCollision::Load
//   surface_material.h  surface materials and bump profiles
//   slipstream.h        the wakes bikes draft in
//   collision_object.h  CollisionObject: how the world sees an object
//   collision_world.h   CollisionWorld: the lists and the step
//   physics_host.h      the race's switches the world reads
//   pair_shape.h        PairShape: a placed object's two parts
//   bike/               the bike's physical side, a room of its own
//                       (bike/bike_physics.h)
//
// A game step: CollisionWorld::Step(1/60) runs two sub-steps, each
//   1. the collision pass: the contact pool is emptied; the main list, then
//      the secondary list, is sorted by the boxes' maximum x and swept; each
//      awake object meets the static list; pair tests add contacts to the
//      bodies' lists;
//   2. the contact pass, per object in list order: CollisionResponse (drop
//      separating contacts, wake, merge, sleep), AddGravity, StepContacts
//      (position corrections, an impulse pass with up to three more for a
//      body on several contacts, friction forces);
//   3. the integration pass, per object: Integrate, then the shape follows
//      the body (UpdateBounds).
//
// Everything is single precision in a fixed order, so two runs of a scene
// give the same bits, and a saved state (RigidBody and SphereSetShape
// SaveState) loaded into the same scene steps to the same bytes.
#pragma once

#include "physics/collision_file.h"
#include "physics/collision_object.h"
#include "physics/collision_triangle.h"
#include "physics/collision_world.h"
#include "physics/contact.h"
#include "physics/contact_pool.h"
#include "physics/pair_shape.h"
#include "physics/pair_tests.h"
#include "physics/physics_host.h"
#include "physics/rigid_body.h"
#include "physics/rigid_body_desc.h"
#include "physics/shape.h"
#include "physics/slipstream.h"
#include "physics/sphere_set_shape.h"
#include "physics/surface_material.h"
#include "physics/tri_mesh_shape.h"
