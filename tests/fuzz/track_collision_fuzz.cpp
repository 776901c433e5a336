// Fuzz target for the ".collision" reader: any bytes either load into a
// mesh whose every query stays inside its arrays, or are refused with the
// shape left empty.
//
// Built by itself with libFuzzer, this file is compiled with
// -fsanitize=fuzzer,address,undefined and -DVELKOR_FUZZ_TRACK_COLLISION and
// linked with the game's objects; in the tests, the gtest below replays the
// corpus in tests/fuzz/corpus/track_collision/ (a small good file and
// damaged copies of it, made by our track collision generator).
#include <gtest/gtest.h>

#include <vector>

#include "core/maths/quad_tree.h"
#include "physics/collision_file.h"
#include "physics/contact_pool.h"
#include "physics/pair_tests.h"
#include "physics/rigid_body.h"
#include "physics/sphere_set_shape.h"
#include "physics/tri_mesh_shape.h"
#include "tests/support/fuzz_corpus.h"

namespace track_collision_fuzz {

void CheckLeaves(const TriMeshShape& shape, const BoxTreeNode* const* hits, i32 count) {
    if (count < 0 || count > TriMeshShape::kMaxHits) __builtin_trap();
    for (i32 i = 0; i < count; ++i) {
        if (hits[i] < shape.root || hits[i] >= shape.root + shape.nodeCount) __builtin_trap();
        if (hits[i]->count > 0 && hits[i]->first + hits[i]->count > shape.triangleCount) __builtin_trap();
    }
}

// True when the bytes were taken.
bool TestOneInput(const u8* data, size_t size) {
    TriMeshShape shape;
    if (!CollisionFile::Decode(data, size, &shape)) {
        if (shape.root || shape.triangles || shape.triangleCount || shape.nodeCount) __builtin_trap();
        return false;
    }
    QuadTree::GatherStatistics(shape.root);
    const BBox& b = shape.bounds;
    const Vec3 middle = (b.min + b.max) * 0.5f;
    const BoxTreeNode* const* hits = nullptr;
    i32 found = shape.Query(b, hits);
    CheckLeaves(shape, hits, found);
    found = shape.Query(BBox{middle - Vec3(1, 1, 1), middle + Vec3(1, 1, 1)}, hits);
    CheckLeaves(shape, hits, found);
    Plane plane;
    plane.normal = Vec3(1, 0, 0);
    plane.d = -middle.x;
    found = shape.QueryPlanes(&plane, 1, hits);
    CheckLeaves(shape, hits, found);
    f32 fraction;
    const Vec3 top(middle.x, b.max.y + 1, middle.z), bottom(middle.x, b.min.y - 1, middle.z);
    const Vec3 across(b.min.x - 1, middle.y, b.min.z - 1), slant(b.max.x + 1, b.min.y - 1, b.max.z + 1);
    for (const CollisionTriangle* t : {shape.Raycast(top, bottom, &fraction), shape.SegmentVsBoxes(top, bottom, &fraction),
                                       shape.RaycastNearest(top, bottom, &fraction),
                                       shape.RaycastNearest(across, slant, &fraction)}) {
        if (t && (t < shape.triangles || t >= shape.triangles + shape.triangleCount)) __builtin_trap();
    }
    const i32* triangleHits = nullptr;
    const i32 touching = shape.QueryTriangles(BBox{middle - Vec3(1, 1, 1), middle + Vec3(1, 1, 1)}, triangleHits);
    for (i32 i = 0; i < touching; ++i) {
        if (triangleHits[i] < 0 || triangleHits[i] >= shape.triangleCount) __builtin_trap();
    }
    const CollisionTriangle* swept = nullptr;
    shape.SweepFraction(top, bottom - top, &swept);

    // A sphere set sitting in the middle of the mesh.
    const i32 capacity = ContactPool::Capacity();
    ContactPool::SetCapacity(64);
    ContactPool::Reset();
    RigidBody body;
    SphereSetShape set;
    const Sphere s{Vec3::zero, 0.5f};
    set.SetSpheres(&s, 1);
    set.body = &body;
    body.Reset(middle, Matrix33::identity);
    set.Place(middle, body.rotation);
    SphereSetVsTrack(&set, &shape);
    body.ClearContactSummary();
    ContactPool::SetCapacity(capacity);
    return true;
}

TEST(TrackCollisionFuzz, CorpusReplays) {
    int files = 0, taken = 0;
    for (const auto& [name, input] : TestSupport::FuzzCorpus("track_collision")) {
        const bool ok = TestOneInput(input.data(), input.size());
        // The seeds say by their names whether they are good.
        EXPECT_EQ(ok, name.rfind("good", 0) == 0) << name;
        taken += ok ? 1 : 0;
        ++files;
    }
    EXPECT_GE(files, 10);
    EXPECT_GE(taken, 2);
}

}  // namespace track_collision_fuzz

#ifdef VELKOR_FUZZ_TRACK_COLLISION
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    track_collision_fuzz::TestOneInput(data, size);
    return 0;
}
#endif
