// The track leaves a body keeps between sub-steps: at every step of a walk
// (slow, fast, turning, standing, jumping, a box of figures that are not
// numbers) the same leaves in the same order as the mesh's own query, also
// once the mesh is built anew and on a tree whose boxes do not nest.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "core/maths/random.h"
#include "physics/track_leaf_cache.h"
#include "physics/tri_mesh_shape.h"
#include "tests/physics/track_test_helpers.h"

namespace track_leaf_cache_test {

using track_test::Grid;

// The mesh's own leaves for box.
std::vector<const BoxTreeNode*> Plain(const TriMeshShape& mesh, const BBox& box) {
    const BoxTreeNode* const* hits;
    const i32 n = mesh.Query(box, hits);
    return std::vector<const BoxTreeNode*>(hits, hits + n);
}

std::vector<const BoxTreeNode*> Cached(TrackLeafCache& cache, const TriMeshShape& mesh, const BBox& box) {
    const BoxTreeNode* const* hits;
    const i32 n = cache.Query(mesh, box, hits);
    return std::vector<const BoxTreeNode*>(hits, hits + n);
}

BBox BoxAt(const Vec3& centre) { return BBox{centre - Vec3(1.1f, 0.45f, 0.7f), centre + Vec3(1.1f, 0.45f, 0.7f)}; }

// Two stacked grids (a road over a road), so that boxes meet leaves on
// more than one level.
std::vector<CollisionTriangle> TwoLevels() {
    std::vector<CollisionTriangle> triangles = Grid(30, 1.0f, 0.0f, 1);
    for (const CollisionTriangle& t : Grid(12, 1.5f, 1.2f, 2)) triangles.push_back(t);
    return triangles;
}

TEST(TrackLeafCache, AnswersAsTheMeshDoesAtEveryStepOfAWalk) {
    std::vector<CollisionTriangle> triangles = TwoLevels();
    TriMeshShape mesh;
    ASSERT_TRUE(mesh.Build(triangles.data(), i32(triangles.size()), 4));
    ASSERT_TRUE(mesh.nestedBounds);
    TrackLeafCache cache;
    RandomStream random;
    Vec3 at(3.0f, 0.3f, 3.0f);
    f32 heading = 0.3f;
    i32 steps = 0, nonEmpty = 0;
    for (i32 step = 0; step < 3000; ++step) {
        const f32 roll = random.Float(1.0f);
        f32 speed = random.Float(0.7f);
        if (roll < 0.05f) speed = 0.0f;               // standing
        heading += random.Float(0.4f) - 0.2f;          // turning
        at = at + Vec3(std::cos(heading), 0.0f, std::sin(heading)) * speed;
        at.y = 0.3f + random.Float(1.5f);              // up and down between the roads
        if (roll > 0.99f) at = Vec3(random.Float(30.0f), 0.3f, random.Float(30.0f));  // a jump
        if (at.x < 1.0f || at.x > 29.0f || at.z < 1.0f || at.z > 29.0f) {
            at = Vec3(15.0f, 0.3f, 15.0f);
            heading += 2.0f;
        }
        const BBox box = BoxAt(at);
        const std::vector<const BoxTreeNode*> plain = Plain(mesh, box);
        ASSERT_EQ(Cached(cache, mesh, box), plain) << "step " << step;
        ++steps;
        nonEmpty += plain.empty() ? 0 : 1;
    }
    EXPECT_GT(nonEmpty, steps / 2) << "the walk stays over the roads";

    // A box of figures that are not numbers, then the walk again.
    const f32 nan = std::numeric_limits<f32>::quiet_NaN();
    const BBox broken{Vec3(nan, 0.0f, 0.0f), Vec3(nan, 1.0f, 1.0f)};
    EXPECT_EQ(Cached(cache, mesh, broken), Plain(mesh, broken));
    for (const Vec3& p : {Vec3(5, 0.3f, 5), Vec3(5.2f, 0.3f, 5), Vec3(5.4f, 0.3f, 5)}) {
        EXPECT_EQ(Cached(cache, mesh, BoxAt(p)), Plain(mesh, BoxAt(p)));
    }
}

TEST(TrackLeafCache, AMeshBuiltAnewIsAskedAnew) {
    std::vector<CollisionTriangle> first = Grid(10);
    std::vector<CollisionTriangle> second = Grid(10, 1.0f, 0.4f, 3);
    second.resize(120);
    TriMeshShape mesh;
    ASSERT_TRUE(mesh.Build(first.data(), i32(first.size()), 4));
    TrackLeafCache cache;
    const BBox box = BoxAt(Vec3(4.0f, 0.3f, 4.0f));
    ASSERT_FALSE(Plain(mesh, box).empty());
    EXPECT_EQ(Cached(cache, mesh, box), Plain(mesh, box));
    const u32 stamp = mesh.stamp;
    ASSERT_TRUE(mesh.Build(second.data(), i32(second.size()), 4));
    EXPECT_NE(mesh.stamp, stamp);
    EXPECT_EQ(Cached(cache, mesh, box), Plain(mesh, box));
}

// A tree whose child box reaches outside its parent's: the leaf is not
// under any node the box reaches, so the mesh's query passes it over; the
// cache must not answer from a larger box that reaches the parent.
TEST(TrackLeafCache, ATreeWhoseBoxesDoNotNestIsAskedEveryTime) {
    std::vector<CollisionTriangle> triangles = Grid(4);
    BoxTreeNode nodes[5];
    nodes[0].bounds = BBox{Vec3(0, -1, 0), Vec3(2, 1, 4)};
    for (i32 c = 0; c < 4; ++c) {
        nodes[0].children[c] = &nodes[1 + c];
        nodes[1 + c].first = c * 8;
        nodes[1 + c].count = 8;
        nodes[1 + c].bounds = BBox{Vec3(f32(c), -1, 0), Vec3(f32(c) + 1, 1, 4)};
    }
    TriMeshShape mesh;
    mesh.SetFromFile(triangles.data(), i32(triangles.size()), nodes, 5, false);
    EXPECT_FALSE(mesh.nestedBounds);
    TrackLeafCache cache;
    // Outside the root, then inside it, then outside again, each near the
    // last: the leaves beyond the root's box are never answered.
    for (f32 x : {3.5f, 1.5f, 3.4f, 3.3f, 1.4f}) {
        const BBox box{Vec3(x - 0.2f, -0.5f, 1), Vec3(x + 0.2f, 0.5f, 2)};
        EXPECT_EQ(Cached(cache, mesh, box), Plain(mesh, box)) << x;
    }
    std::vector<CollisionTriangle> nested = Grid(4);
    ASSERT_TRUE(mesh.Build(nested.data(), i32(nested.size()), 4));
    EXPECT_TRUE(mesh.nestedBounds);
}

}  // namespace track_leaf_cache_test
