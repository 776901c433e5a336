// The table of pair tests, indexed by the kinds of the two shapes. Each test
// makes contacts between the two shapes' bodies and returns how many.
//
// The library fills the entries of its own kinds (sphere sets, trees of
// faces and convex shapes, physics/tree_shape.h and convex_shape.h); the
// shapes that come with the bike, the rider, placed objects and the track
// mesh install their own entries, and tests may stand a double in for one (Set returns the entry it
// replaced, so that it can be put back). An empty entry answers 0.
#pragma once

#include "core/types.h"

class Shape;

namespace PairTests {

using Test = i32 (*)(Shape* first, Shape* second);

// Null for an empty entry or a kind out of range.
Test Get(i32 firstKind, i32 secondKind);
// Returns the previous entry; kinds out of range change nothing.
Test Set(i32 firstKind, i32 secondKind, Test test);

}  // namespace PairTests

class SphereSetShape;
class TreeShape;
class TriMeshShape;

// Every sphere of a against every sphere of b, swept over the sub-step
// between the previous and the current placements.
i32 SphereSetPair(SphereSetShape* a, SphereSetShape* b);

// Every sphere of the set against the triangles of the track's leaves that
// its box overlaps (faces only, no edges): contacts with the world, with the
// triangle's material, its grip times the body's and its hardness times the
// body's restitution.
i32 SphereSetVsTrack(SphereSetShape* set, TriMeshShape* mesh);
// The same against a tree shape of faces, through its own box query.
i32 SphereSetVsTree(SphereSetShape* set, TreeShape* tree);
