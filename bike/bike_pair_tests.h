// The bike's pair tests: the bike against the track or a tree shape of
// faces (wheel contacts for each wheel's tyre, ordinary contacts for the
// frame's spheres), against another bike (all nine pairs of the two bikes'
// sphere sets), against a sphere set, a convex shape or a placed object,
// and against loose faces (which it only asks). A static initialiser puts them in the
// pair-test table.
#pragma once

#include "core/types.h"

class BikeShape;
class TreeShape;
class TriMeshShape;

// For each face under the bike: each wheel's tyre (a wheel contact on the
// wheel's list, with the face's material, bump row and grip), then each
// frame sphere (an ordinary contact with the world; frictionless unless
// the bike has crashed or the face is a wall). Returns the contacts and
// wheel contacts made.
i32 BikeVsTrack(BikeShape* bike, TriMeshShape* mesh);
// The same against a tree shape of faces, through its own box query.
i32 BikeVsTree(BikeShape* bike, TreeShape* tree);
// Frame against frame, then for each wheel w (front first): A's wheel w
// against B's frame, B's wheel w against A's frame, the two wheels w, and
// A's wheel w against B's other wheel.
i32 BikeVsBike(BikeShape* a, BikeShape* b);
