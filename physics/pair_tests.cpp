/*
 * Maps an ordered pair of shape kinds to the function that makes their contacts. The small
 * adapters cast the two shapes to their classes and reorder them for the shared tests; the table's
 * constructor enters them, and Get and Set read or replace single entries. The casts are
 * unchecked, so an adapter must be entered only under the kinds it casts to.
 */
#include "physics/pair_tests.h"

#include "physics/convex_shape.h"
#include "physics/shape.h"
#include "physics/sphere_set_shape.h"
#include "physics/tree_shape.h"
#include "physics/tri_mesh_shape.h"

namespace {

i32 SphereSets(Shape* first, Shape* second) {
    return SphereSetPair(static_cast<SphereSetShape*>(first), static_cast<SphereSetShape*>(second));
}

i32 SphereSetTrack(Shape* first, Shape* second) {
    return SphereSetVsTrack(static_cast<SphereSetShape*>(first), static_cast<TriMeshShape*>(second));
}

i32 SphereSetTree(Shape* first, Shape* second) {
    return SphereSetVsTree(static_cast<SphereSetShape*>(first), static_cast<TreeShape*>(second));
}

// Two trees of faces are placed once and never move: neither has a body to
// push, so they make no contacts.
i32 TreeTree(Shape*, Shape*) { return 0; }

// The set owns the contacts in either order; this adapter and the next differ only in which
// argument is the convex shape.
i32 SphereSetConvex(Shape* first, Shape* second) {
    return ConvexVsSphereSet(*static_cast<ConvexShape*>(second), static_cast<SphereSetShape*>(first));
}

i32 ConvexSphereSet(Shape* first, Shape* second) {
    return ConvexVsSphereSet(*static_cast<ConvexShape*>(first), static_cast<SphereSetShape*>(second));
}

// The first convex shape's planes against the second one's spheres.
i32 ConvexConvex(Shape* first, Shape* second) {
    // One-sided: the second shape's body owns the contacts and the first's planes give the
    // normals, so swapping the arguments can change the result.
    return ConvexVsSphereSet(*static_cast<ConvexShape*>(first), &static_cast<ConvexShape*>(second)->spheres);
}

// A convex shape meets a tree with the spheres beside it.
i32 TreeConvex(Shape* first, Shape* second) {
    return SphereSetVsTree(&static_cast<ConvexShape*>(second)->spheres, static_cast<TreeShape*>(first));
}

i32 ConvexTree(Shape* first, Shape* second) { return TreeConvex(second, first); }

struct Table {
    // Zeroed, so a pair of kinds that nobody enters reads as null.
    PairTests::Test entries[kShapeKindCount * kShapeKindCount] = {};
    // One row per first kind: 9 against 5 is slot 9 * kShapeKindCount + 5, a different slot from 5
    // against 9.
    void Put(i32 first, i32 second, PairTests::Test test) { entries[first * kShapeKindCount + second] = test; }
    Table() {
        Put(kShapeSphereSet, kShapeSphereSet, &SphereSets);
        Put(kShapeSphereSet, kShapeTrackMesh, &SphereSetTrack);
        Put(kShapeSphereSet, kShapeTree, &SphereSetTree);
        Put(kShapeSphereSet, kShapeConvex, &SphereSetConvex);
        Put(kShapeTree, kShapeTree, &TreeTree);
        Put(kShapeTree, kShapeConvex, &TreeConvex);
        Put(kShapeConvex, kShapeSphereSet, &ConvexSphereSet);
        Put(kShapeConvex, kShapeTree, &ConvexTree);
        Put(kShapeConvex, kShapeConvex, &ConvexConvex);
    }
};

Table& TheTable() {
    // Built on the first call, so static initialisers in other files can call Set at any point,
    // and the defaults are in place before their entries and cannot overwrite them.
    static Table table;
    return table;
}

bool InRange(i32 kind) { return kind >= 0 && kind < kShapeKindCount; }

}  // namespace

namespace PairTests {

Test Get(i32 firstKind, i32 secondKind) {
    if (!InRange(firstKind) || !InRange(secondKind)) return nullptr;
    return TheTable().entries[firstKind * kShapeKindCount + secondKind];
}

Test Set(i32 firstKind, i32 secondKind, Test test) {
    // Null here means a kind out of range, but an entry that was empty before also returns null.
    if (!InRange(firstKind) || !InRange(secondKind)) return nullptr;
    Test& entry = TheTable().entries[firstKind * kShapeKindCount + secondKind];
    const Test old = entry;
    entry = test;
    return old;
}

}  // namespace PairTests
