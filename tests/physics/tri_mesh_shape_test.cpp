// The track mesh's box tree: how Build sorts, splits and numbers nodes,
// the box and plane queries (touching boxes, the 128-leaf limit), the ray
// cast in tree order, the swept segment, that a tree written to a file
// and loaded answers every query as the built tree does, and that the
// tighter searches (the nearest ray, the triangle query, the faces a
// sphere set's walk passes over) lose nothing the plain ones find.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "core/maths/quad_tree.h"
#include "core/maths/random.h"
#include "physics/collision_file.h"
#include "physics/tri_mesh_shape.h"
#include "tests/physics/track_test_helpers.h"
#include "tools/track_collision/circuit.h"
#include "tools/track_collision/collision_writer.h"

namespace tri_mesh_shape_test {

using track_test::Grid;

i32 IndexOf(const TriMeshShape& shape, const BoxTreeNode* node) { return node ? i32(node - shape.root) : -1; }

TEST(TriMeshShape, BuildNumbersNodesDepthFirstWithChildrenAboveParents) {
    std::vector<CollisionTriangle> triangles = Grid(10);  // 200 triangles
    triangles.resize(100);
    TriMeshShape shape;
    ASSERT_TRUE(shape.Build(triangles.data(), 100, 10));
    EXPECT_EQ(shape.kind, kShapeTrackMesh);
    // 100 -> four of 25 -> each four of 6 or 7.
    EXPECT_EQ(shape.nodeCount, 21);
    EXPECT_EQ(TriMeshShape::buildDepth, 2);
    EXPECT_EQ(shape.bounds.min, shape.root->bounds.min);
    EXPECT_EQ(shape.bounds.max, shape.root->bounds.max);

    std::vector<i32> covered(100, 0);
    for (i32 i = 0; i < shape.nodeCount; ++i) {
        const BoxTreeNode& node = shape.root[i];
        if (!node.HasChildren()) {
            EXPECT_GE(node.count, 1);
            EXPECT_LE(node.count, 10);
            for (i32 t = node.first; t < node.first + node.count; ++t) ++covered[size_t(t)];
            continue;
        }
        EXPECT_EQ(node.count, 0);
        EXPECT_EQ(node.first, -1);
        for (const BoxTreeNode* child : node.children) {
            ASSERT_NE(child, nullptr);
            EXPECT_GT(IndexOf(shape, child), i);
            // The node's box holds its children's.
            EXPECT_LE(node.bounds.min.x, child->bounds.min.x);
            EXPECT_GE(node.bounds.max.z, child->bounds.max.z);
        }
        // Depth first: the first child is the next node.
        EXPECT_EQ(IndexOf(shape, node.children[0]), i + 1);
    }
    for (i32 c : covered) EXPECT_EQ(c, 1);

    // Flatten keeps the build order.
    std::vector<QuadTreeRecord> records(size_t(shape.nodeCount));
    ASSERT_EQ(QuadTree::Flatten(shape.root, records.data()), shape.nodeCount);
    for (i32 i = 0; i < shape.nodeCount; ++i) {
        for (i32 c = 0; c < 4; ++c) {
            const BoxTreeNode* child = shape.root[i].children[c];
            EXPECT_EQ(records[size_t(i)].children[c], child ? u32(IndexOf(shape, child)) : QuadTreeRecord::kNone);
        }
    }
}

TEST(TriMeshShape, BuildSortsAlongTheLongestAxis) {
    // A row of 64 cells along x, given in reverse: every split is along x,
    // so the triangles end up in order of x.
    std::vector<CollisionTriangle> triangles;
    for (i32 i = 63; i >= 0; --i) {
        CollisionTriangle t;
        t.Build(Vec3(f32(i), 0, 0), Vec3(f32(i), 0, 1), Vec3(f32(i) + 1, 0, 0));
        triangles.push_back(t);
    }
    TriMeshShape shape;
    ASSERT_TRUE(shape.Build(triangles.data(), 64, 4));
    for (i32 i = 0; i < 64; ++i) EXPECT_EQ(triangles[size_t(i)].bounds.min.x, f32(i));
}

TEST(TriMeshShape, LeafSizeBelowOneIsOne) {
    std::vector<CollisionTriangle> triangles = Grid(2);
    TriMeshShape shape;
    ASSERT_TRUE(shape.Build(triangles.data(), 8, 0));
    for (i32 i = 0; i < shape.nodeCount; ++i) EXPECT_LE(shape.root[i].count, 1);
}

struct TouchCase {
    const char* what;
    BBox box;
    i32 leaves;
};

TEST(TriMeshShape, QueryBoxesThatTouch) {
    // One leaf over a level 4 x 4 square at height 0.
    std::vector<CollisionTriangle> triangles = Grid(1, 4.0f);
    TriMeshShape shape;
    ASSERT_TRUE(shape.Build(triangles.data(), 2, 10));
    const TouchCase cases[] = {
        {"overlapping", {Vec3(1, -1, 1), Vec3(2, 1, 2)}, 1},
        {"touching the node's maximum x face", {Vec3(4, -1, 1), Vec3(5, 1, 2)}, 0},
        {"touching the node's minimum x face", {Vec3(-1, -1, 1), Vec3(0, 1, 2)}, 1},
        {"touching at the edge of both minima", {Vec3(-1, -1, -1), Vec3(0, 1, 0)}, 1},
        {"touching at the edge of both maxima", {Vec3(4, -1, 4), Vec3(5, 1, 5)}, 0},
        {"touching at the edge of a minimum and a maximum", {Vec3(-1, -1, 4), Vec3(0, 1, 5)}, 0},
        {"resting on the level face from above", {Vec3(1, 0, 1), Vec3(2, 1, 2)}, 0},
        {"dipping into the level face", {Vec3(1, -0.001f, 1), Vec3(2, 1, 2)}, 1},
        {"beside it", {Vec3(5, -1, 1), Vec3(6, 1, 2)}, 0},
    };
    for (const TouchCase& c : cases) {
        const BoxTreeNode* const* hits = nullptr;
        EXPECT_EQ(shape.Query(c.box, hits), c.leaves) << c.what;
        if (c.leaves) {
            EXPECT_EQ(hits[0], shape.root) << c.what;
        }
    }
}

TEST(TriMeshShape, QueryKeepsTheFirst128LeavesInTreeOrder) {
    std::vector<CollisionTriangle> triangles = Grid(10);  // 200 triangles, one a leaf
    TriMeshShape shape;
    ASSERT_TRUE(shape.Build(triangles.data(), 200, 1));
    i32 leaves = 0;
    std::vector<const BoxTreeNode*> inOrder;
    for (i32 i = 0; i < shape.nodeCount; ++i) {
        // Splits of two or three triangles leave empty leaves, whose empty
        // boxes no query reaches.
        if (!shape.root[i].HasChildren() && shape.root[i].count > 0) inOrder.push_back(&shape.root[i]);
    }
    leaves = i32(inOrder.size());
    ASSERT_GT(leaves, 128);
    const BoxTreeNode* const* hits = nullptr;
    const BBox all{Vec3(-1, -1, -1), Vec3(11, 1, 11)};
    ASSERT_EQ(shape.Query(all, hits), 128);
    // Depth-first numbering: tree order is array order.
    for (i32 i = 0; i < 128; ++i) EXPECT_EQ(hits[i], inOrder[size_t(i)]);
}

TEST(TriMeshShape, QueryPlanesLeavesOutNodesWhollyInFront) {
    std::vector<CollisionTriangle> triangles = Grid(8);
    TriMeshShape shape;
    ASSERT_TRUE(shape.Build(triangles.data(), 128, 2));
    Plane plane;  // in front: x > 3
    plane.normal = Vec3(1, 0, 0);
    plane.d = -3.0f;
    const BoxTreeNode* const* hits = nullptr;
    const i32 found = shape.QueryPlanes(&plane, 1, hits);
    ASSERT_GT(found, 0);
    for (i32 i = 0; i < found; ++i) {
        const BBox& b = hits[i]->bounds;
        const f32 largest = std::max({b.max.x - b.min.x, b.max.y - b.min.y, b.max.z - b.min.z});
        EXPECT_LE((b.min.x + b.max.x) * 0.5f - 3.0f, 0.86605f * largest);
    }
    // Every leaf behind the plane is there, and some in front are not.
    i32 behind = 0, leaves = 0;
    for (i32 i = 0; i < shape.nodeCount; ++i) {
        if (shape.root[i].HasChildren()) continue;
        ++leaves;
        if (shape.root[i].bounds.max.x <= 3.0f) ++behind;
    }
    EXPECT_GE(found, behind);
    EXPECT_LT(found, leaves);
}

// Two level roads at heights 0 and 5, the lower one first, in one leaf.
struct Stacked {
    std::vector<CollisionTriangle> triangles;
    TriMeshShape shape;
    Stacked() {
        triangles = Grid(1, 4.0f, 0.0f, 1);
        for (const CollisionTriangle& t : Grid(1, 4.0f, 5.0f, 6)) triangles.push_back(t);
        // Build sorts along the longest axis (x); these tie, and a shell
        // sort over four leaves them as they are.
        shape.Build(triangles.data(), 4, 10);
    }
};

TEST(TriMeshShape, RaycastAnswersTheFirstTriangleInTreeOrderNotTheNearest) {
    Stacked s;
    ASSERT_EQ(s.triangles[0].face.d, 0.0f);
    f32 fraction = -1;
    const CollisionTriangle* hit = s.shape.Raycast(Vec3(1, 10, 1), Vec3(1, -10, 1), &fraction);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->Material(), 1u);  // the lower road
    EXPECT_FLOAT_EQ(fraction, 0.5f);
    EXPECT_EQ(s.shape.SegmentVsBoxes(Vec3(1, 10, 1), Vec3(1, -10, 1), &fraction), hit);

    // The swept segment finds the nearer crossing.
    const CollisionTriangle* nearest = nullptr;
    EXPECT_FLOAT_EQ(s.shape.SweepFraction(Vec3(1, 10, 1), Vec3(0, -20, 0), &nearest), 0.25f);
    ASSERT_NE(nearest, nullptr);
    EXPECT_EQ(nearest->Material(), 6u);

    // Both ends below the tree's box: nothing, without a test.
    EXPECT_EQ(s.shape.Raycast(Vec3(1, -1, 1), Vec3(1, -2, 1), &fraction), nullptr);
    EXPECT_EQ(s.shape.SweepFraction(Vec3(10, 10, 10), Vec3(0, -20, 0), &nearest), 9e30f);
}

TEST(TriMeshShape, RaycastFromAGivenNodeSearchesOnlyItsSubtree) {
    std::vector<CollisionTriangle> triangles = Grid(4);
    TriMeshShape shape;
    ASSERT_TRUE(shape.Build(triangles.data(), 32, 2));
    f32 fraction;
    const CollisionTriangle* hit = shape.Raycast(Vec3(0.25f, 1, 0.25f), Vec3(0.25f, -1, 0.25f), &fraction);
    ASSERT_NE(hit, nullptr);
    // Whichever child holds that corner finds it; a sibling does not.
    i32 found = 0;
    for (const BoxTreeNode* child : shape.root->children) {
        found += shape.Raycast(Vec3(0.25f, 1, 0.25f), Vec3(0.25f, -1, 0.25f), &fraction, child) == hit ? 1 : 0;
    }
    EXPECT_EQ(found, 1);
}

TEST(TriMeshShape, WrittenAndLoadedTreeAnswersAsTheBuiltOne) {
    const TrackGen::Circuit circuit = TrackGen::MakeTestring();
    std::vector<CollisionTriangle> triangles = TrackGen::CollisionTriangles(circuit.triangles);
    TriMeshShape built;
    ASSERT_TRUE(built.Build(triangles.data(), i32(triangles.size()), TrackCollision::kLeafSize));
    const std::vector<u8> bytes = TrackGen::EncodeCollision(built);
    TriMeshShape loaded;
    const char* why = nullptr;
    ASSERT_TRUE(CollisionFile::Decode(bytes.data(), bytes.size(), &loaded, &why)) << why;
    ASSERT_EQ(loaded.triangleCount, built.triangleCount);
    ASSERT_EQ(loaded.nodeCount, built.nodeCount);
    EXPECT_EQ(loaded.bounds.min, built.bounds.min);
    EXPECT_EQ(loaded.bounds.max, built.bounds.max);
    EXPECT_EQ(TrackGen::EncodeCollision(loaded), bytes);

    RandomStream random;
    const BBox& box = built.bounds;
    for (i32 i = 0; i < 2000; ++i) {
        const f32 x = box.min.x + random.Float(box.max.x - box.min.x);
        const f32 z = box.min.z + random.Float(box.max.z - box.min.z);
        const Vec3 from(x, box.max.y + 1, z), to(x + random.SignedFloat(2), box.min.y - 1, z + random.SignedFloat(2));
        f32 fb = -1, fl = -1;
        const CollisionTriangle* hb = built.Raycast(from, to, &fb);
        const CollisionTriangle* hl = loaded.Raycast(from, to, &fl);
        ASSERT_EQ(hb ? hb - built.triangles : -1, hl ? hl - loaded.triangles : -1);
        if (hb) {
            EXPECT_EQ(fb, fl);
        }

        const Vec3 centre(x, box.min.y + random.Float(box.max.y - box.min.y), z);
        const f32 half = random.Float(8.0f);
        const BBox query{centre - Vec3(half, half, half), centre + Vec3(half, half, half)};
        const BoxTreeNode* const* hits = nullptr;
        const i32 nb = built.Query(query, hits);
        std::vector<i32> fromBuilt;
        for (i32 k = 0; k < nb; ++k) fromBuilt.push_back(IndexOf(built, hits[k]));
        const i32 nl = loaded.Query(query, hits);
        std::vector<i32> fromLoaded;
        for (i32 k = 0; k < nl; ++k) fromLoaded.push_back(IndexOf(loaded, hits[k]));
        ASSERT_EQ(fromBuilt, fromLoaded);
    }
}

TEST(TriMeshShape, TighterSearchesLoseNothing) {
    const TrackGen::Circuit circuit = TrackGen::MakeTestring();
    std::vector<CollisionTriangle> triangles = TrackGen::CollisionTriangles(circuit.triangles);
    TriMeshShape mesh;
    ASSERT_TRUE(mesh.Build(triangles.data(), i32(triangles.size()), TrackCollision::kLeafSize));
    RandomStream random;
    i32 rayHits = 0, touched = 0, passedOver = 0;
    for (i32 i = 0; i < 300; ++i) {
        // A long slanted ray from over the road: the nearest crossing of
        // all triangles, and the tree-order search's crossing or none.
        const TrackGen::CentreSample& sample = circuit.centreLine[size_t(random.Int(i32(circuit.centreLine.size())))];
        const Vec3 from =
            sample.position + sample.inside * random.SignedFloat(8.0f) + Vec3(0, 0.5f + random.Float(3.0f), 0);
        const f32 heading = random.Float(6.2831853f);
        const Vec3 to = from + Vec3(std::cos(heading) * 24.0f, -2.0f - random.Float(6.0f), std::sin(heading) * 24.0f);
        f32 nearest = 9e30f, f;
        for (i32 t = 0; t < mesh.triangleCount; ++t) {
            if (CollisionTriangle::SegmentTest(mesh.triangles[t], from, to, &f)) nearest = std::min(nearest, f);
        }
        f32 got = -1.0f, any = -1.0f;
        const CollisionTriangle* hit = mesh.RaycastNearest(from, to, &got);
        ASSERT_EQ(hit != nullptr, nearest < 9e30f) << i;
        ASSERT_EQ(mesh.Raycast(from, to, &any) != nullptr, hit != nullptr) << i;
        if (hit) {
            EXPECT_EQ(got, nearest) << i;
            ++rayHits;
        }

        // A box about a sphere on the ground: every triangle the sphere
        // touches is in the triangle query and passes the walk's filter.
        const Vec3 centre =
            sample.position + sample.inside * random.SignedFloat(9.0f) + Vec3(0, random.Float(0.6f) - 0.1f, 0);
        const f32 radius = 0.1f + random.Float(0.4f);
        const BBox box{centre - Vec3(radius, radius, radius), centre + Vec3(radius, radius, radius)};
        const i32* found = nullptr;
        const i32 count = mesh.QueryTriangles(box, found);
        const std::vector<i32> listed(found, found + count);
        const BoxTreeNode* const* leaves = nullptr;
        const i32 leafCount = mesh.Query(box, leaves);
        for (i32 l = 0; l < leafCount; ++l) {
            for (i32 t = leaves[l]->first; t < leaves[l]->first + leaves[l]->count; ++t) {
                const CollisionTriangle& triangle = mesh.triangles[t];
                CollisionTriangle::SphereHit sphereHit;
                const bool touches = CollisionTriangle::SphereTest(triangle, centre, centre, radius, &sphereHit, false);
                if (!TriMeshShape::MayTouch(triangle, box, CollisionTriangle::kSkin, false)) {
                    ++passedOver;
                    EXPECT_FALSE(touches) << i;
                }
                // Touching in earnest: the sphere cuts the face's plane.
                const f32 distance = Vec3::Dot(triangle.face.normal, centre) + triangle.face.d;
                if (touches && distance < radius && distance > -radius) {
                    ++touched;
                    EXPECT_NE(std::find(listed.begin(), listed.end(), t), listed.end()) << i;
                }
            }
        }
    }
    // The cases are not all trivial.
    EXPECT_GT(rayHits, 100);
    EXPECT_GT(touched, 20);
    EXPECT_GT(passedOver, 1000);
}

// The plain walk the box query stands for: a node the box does not reach
// is left, a leaf is listed (the first 128), children in order.
void WalkQuery(const BoxTreeNode* node, const BBox& box, std::vector<const BoxTreeNode*>* out) {
    if (i32(out->size()) >= TriMeshShape::kMaxHits || !TriMeshShape::Reaches(box, node->bounds)) return;
    if (!node->HasChildren()) {
        out->push_back(node);
        return;
    }
    for (const BoxTreeNode* child : node->children) {
        if (child) WalkQuery(child, box, out);
    }
}

TEST(TriMeshShape, QueryAnswersThePlainWalksLeavesInItsOrder) {
    const TrackGen::Circuit circuit = TrackGen::MakeTestring();
    std::vector<CollisionTriangle> triangles = TrackGen::CollisionTriangles(circuit.triangles);
    TriMeshShape mesh;
    ASSERT_TRUE(mesh.Build(triangles.data(), i32(triangles.size()), TrackCollision::kLeafSize));
    RandomStream random;
    std::vector<BBox> boxes;
    // Boxes about the road of every size, the mesh's own box, boxes that
    // touch nodes only at a face (from the nodes' own figures), a point,
    // one with a figure that is not a number, and one of endless extent.
    for (i32 i = 0; i < 400; ++i) {
        const TrackGen::CentreSample& sample = circuit.centreLine[size_t(random.Int(i32(circuit.centreLine.size())))];
        const Vec3 centre = sample.position + sample.inside * random.SignedFloat(9.0f) + Vec3(0, random.SignedFloat(1), 0);
        const f32 r = random.Float(i % 10 == 0 ? 60.0f : 2.0f);
        boxes.push_back(BBox{centre - Vec3(r, r * 0.5f, r), centre + Vec3(r, r, r)});
    }
    boxes.push_back(mesh.bounds);
    for (i32 n = 1; n < mesh.nodeCount; n += 97) {
        const BBox& b = mesh.root[n].bounds;
        boxes.push_back(BBox{b.max, b.max + Vec3(1, 1, 1)});           // at the node's maximum corner
        boxes.push_back(BBox{b.min - Vec3(1, 1, 1), b.min});           // at its minimum corner
        boxes.push_back(BBox{b.min, b.min});                           // a point
    }
    const f32 nan = std::numeric_limits<f32>::quiet_NaN(), inf = std::numeric_limits<f32>::infinity();
    boxes.push_back(BBox{Vec3(nan, 0, 0), Vec3(100, 100, 100)});
    boxes.push_back(BBox{Vec3(-inf, -inf, -inf), Vec3(inf, inf, inf)});
    i32 leavesSeen = 0;
    for (const BBox& box : boxes) {
        std::vector<const BoxTreeNode*> expected;
        WalkQuery(mesh.root, box, &expected);
        const BoxTreeNode* const* leaves = nullptr;
        const i32 count = mesh.Query(box, leaves);
        ASSERT_EQ(std::vector<const BoxTreeNode*>(leaves, leaves + count), expected);
        leavesSeen += count;
    }
    EXPECT_GT(leavesSeen, 1000);
}

}  // namespace tri_mesh_shape_test
