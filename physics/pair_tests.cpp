#include "physics/pair_tests.h"

#include "physics/shape.h"
#include "physics/sphere_set_shape.h"
#include "physics/tri_mesh_shape.h"

namespace {

i32 SphereSets(Shape* first, Shape* second) {
    return SphereSetPair(static_cast<SphereSetShape*>(first), static_cast<SphereSetShape*>(second));
}

i32 SphereSetTrack(Shape* first, Shape* second) {
    return SphereSetVsTrack(static_cast<SphereSetShape*>(first), static_cast<TriMeshShape*>(second));
}

struct Table {
    PairTests::Test entries[kShapeKindCount * kShapeKindCount] = {};
    Table() {
        entries[kShapeSphereSet * kShapeKindCount + kShapeSphereSet] = &SphereSets;
        entries[kShapeSphereSet * kShapeKindCount + kShapeTrackMesh] = &SphereSetTrack;
    }
};

Table& TheTable() {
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
    if (!InRange(firstKind) || !InRange(secondKind)) return nullptr;
    Test& entry = TheTable().entries[firstKind * kShapeKindCount + secondKind];
    const Test old = entry;
    entry = test;
    return old;
}

}  // namespace PairTests
