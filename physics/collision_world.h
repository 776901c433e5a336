// The collision world: every object that takes part in collision, on one
// of three lists, stepped once per game step as two sub-steps. Each
// sub-step finds contacts (a sweep over the objects' boxes along x, and
// every awake object against the static list), lets each body resolve its
// contacts, and integrates the bodies.
//
// The lists hold pointers; the world owns neither the objects nor their
// bodies. It lives for one race: Init when the race loads, the objects
// register as the track, bikes and objects are built, and there is no
// removal. The contact pools (contacts, and the pools the rooms above add,
// such as the bike's wheel contacts) go with the memory level Init ran in.
//
//   main list (200)      moving objects, swept against each other
//   static list (10)     objects that never move (the track's mesh)
//   secondary list (4)   remote players' bikes: swept among themselves only
#pragma once

#include "core/types.h"

struct BBox;
class CollisionObject;
class Shape;

namespace CollisionWorld {

constexpr i32 kMainCapacity = 200;
constexpr i32 kStaticCapacity = 10;
constexpr i32 kSecondaryCapacity = 4;
constexpr i32 kContactCapacity = 1500;

// A pool of contact records that a room above the physics keeps (the bike's
// wheel contacts): sized by Init, emptied before every collision pass after
// the world's own contacts, freed with the world's memory level. Rooms add
// theirs during static initialisation; at most kMaxAddedPools.
struct AddedPool {
    const char* what;  // for the log: "wheel contacts"
    i32 capacity;
    bool (*setCapacity)(i32 capacity);
    void (*reset)();
};
constexpr i32 kMaxAddedPools = 4;
// False when the table is full.
bool AddPool(const AddedPool& pool);

// Copies the surface tables from their variables, empties the lists, sizes
// the contact pool and ties the pool's life to the current memory level.
void Init();
// isSecondary puts the object on the secondary list, else isStatic on the
// static list, else it goes on the main list. A full list refuses the object
// (false) with a log line naming the list.
bool AddBody(CollisionObject* object, bool isStatic, bool isSecondary);
// Takes the object off whichever list holds it (the others keep their
// order); an object on none is ignored. An object deleted before the world
// is made anew must be taken off first.
void RemoveBody(CollisionObject* object);
// One game step of dt seconds as two sub-steps.
void Step(f32 dt);
// The pair test of the two shapes' kinds; 0 when there is none.
i32 CollidePair(Shape* first, Shape* second);

// The sub-steps of the last Step and their length.
i32 SubStepCount();
f32 SubStepLength();

i32 MainCount();
i32 StaticCount();
i32 SecondaryCount();
CollisionObject* MainAt(i32 index);
CollisionObject* StaticAt(i32 index);
CollisionObject* SecondaryAt(i32 index);

// The sweep's order: the objects sorted by the maximum x of their shapes'
// boxes, ascending; equal keys keep list order (a total order, so the same
// list always sorts the same way).
void SortByMaxX(CollisionObject* const* objects, i32 count, CollisionObject** sorted);
// The sweep's key of the object whose shape is shape, had its box this
// maximum x: keys sort as the sweep orders its list (the list's position
// breaks ties; a shape on no list comes after those that are).
u64 SweepKey(const Shape* shape, f32 maxX);
// Two boxes the sweep tries as a pair (they touch or overlap).
bool BoxesMeet(const BBox& a, const BBox& b);

}  // namespace CollisionWorld
