// The library's own shape kinds beside the sphere set and the track mesh:
// loose faces (kind 5), a tree of faces (kind 6) and a convex volume with
// spheres beside it (kind 9), each against a sphere set and a box (a convex
// shape made as one), and against each other, through the pair table.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "physics/collision_world.h"
#include "physics/contact.h"
#include "physics/contact_pool.h"
#include "physics/convex_shape.h"
#include "physics/mesh_shape.h"
#include "physics/pair_tests.h"
#include "physics/rigid_body.h"
#include "physics/sphere_set_shape.h"
#include "physics/surface_material.h"
#include "physics/tree_shape.h"
#include "physics/tri_mesh_shape.h"
#include "tests/physics/track_test_helpers.h"

namespace shape_kinds_test {

namespace SM = SurfaceMaterial;

// A body with one sphere at its centre, placed (no sweep).
struct Ball {
    RigidBody body;
    SphereSetShape shape;
    Ball(const Vec3& at, f32 radius) {
        const Sphere s{Vec3::zero, radius};
        shape.SetSpheres(&s, 1);
        shape.body = &body;
        body.Reset(at, Matrix33::identity);
        shape.Place(at, Matrix33::identity);
        body.restitution = 0.2f;
        body.ClearContactSummary();
    }
};

// A body that is a box of half sizes half, with spheres of radius at its
// corners, placed at the position.
struct Box {
    RigidBody body;
    ConvexShape shape;
    Box(const Vec3& at, const Vec3& half, f32 radius) {
        EXPECT_TRUE(shape.SetBox(half, radius));
        shape.SetBody(&body);
        body.Reset(at, Matrix33::identity);
        shape.Place(at, Matrix33::identity);
        body.restitution = 0.6f;
        body.ClearContactSummary();
    }
};

class ShapeKinds : public ::testing::Test {
protected:
    void SetUp() override {
        SM::BuildTables();
        ContactPool::SetCapacity(CollisionWorld::kContactCapacity);
        ContactPool::Reset();
    }
    // 8 x 8 cells of a metre, 128 level faces of gravel at height 0.
    std::vector<CollisionTriangle> faces_ = track_test::Grid(8, 1.0f, 0.0f, SM::kGravel);
};

// The tree holds its own copy of the faces under nodes written children
// first, the root last, and its query finds the leaves the track mesh's
// finds over the same faces.
TEST_F(ShapeKinds, ATreeWritesTheRootLastAndFindsTheTrackMeshsLeaves) {
    TreeShape tree;
    ASSERT_TRUE(tree.Build(faces_.data(), i32(faces_.size()), 4));
    faces_.assign(faces_.size(), CollisionTriangle());  // the tree keeps its own copy
    EXPECT_EQ(tree.kind, i32(kShapeTree));
    ASSERT_GT(tree.nodeCount, 1);
    for (i32 i = 0; i < tree.nodeCount; ++i) {
        for (const QuadTreeNode* child : tree.nodes[i].children) {
            if (child) {
                EXPECT_LT(child - tree.nodes, i) << "a child after its parent";
            }
        }
    }
    const QuadTreeNode* root = tree.Root();
    ASSERT_EQ(root, &tree.nodes[tree.nodeCount - 1]);
    EXPECT_EQ(tree.bounds.min, Vec3(0, 0, 0));
    EXPECT_EQ(tree.bounds.max, Vec3(8, 0, 8));

    std::vector<CollisionTriangle> same = track_test::Grid(8, 1.0f, 0.0f, SM::kGravel);
    TriMeshShape mesh;
    ASSERT_TRUE(mesh.Build(same.data(), i32(same.size()), 4));
    const BBox boxes[] = {{Vec3(2.5f, -1, 2.5f), Vec3(3.5f, 1, 3.5f)},
                          {Vec3(-1, -1, -1), Vec3(9, 1, 9)},
                          {Vec3(20, 0, 20), Vec3(21, 1, 21)}};
    for (const BBox& box : boxes) {
        auto facesOf = [](const QuadTreeNode* const* leaves, i32 n, const CollisionTriangle* t) {
            std::multiset<std::pair<f32, f32>> out;
            for (i32 l = 0; l < n; ++l) {
                for (i32 k = 0; k < leaves[l]->count; ++k) {
                    const BBox& b = t[leaves[l]->first + k].bounds;
                    out.insert({b.min.x + b.max.x, b.min.z + b.max.z + 100.0f * t[leaves[l]->first + k].face.d});
                }
            }
            return out;
        };
        const QuadTreeNode* const* treeLeaves;
        const i32 fromTree = tree.Query(box, treeLeaves);
        const auto inTree = facesOf(treeLeaves, fromTree, tree.triangles);
        const QuadTreeNode* const* meshLeaves;
        const i32 fromMesh = mesh.Query(box, meshLeaves);
        EXPECT_EQ(fromTree, fromMesh);
        EXPECT_EQ(inTree, facesOf(meshLeaves, fromMesh, mesh.triangles));
    }
}

// A sphere set on a tree of faces is held up as on the track's mesh; a box
// meets the tree with the spheres beside it; two trees never touch.
TEST_F(ShapeKinds, SpheresAndABoxMeetATreeAsTheyMeetTheTrack) {
    TreeShape tree;
    ASSERT_TRUE(tree.Build(faces_.data(), i32(faces_.size()), 4));
    TriMeshShape mesh;
    ASSERT_TRUE(mesh.Build(faces_.data(), i32(faces_.size()), 4));

    Ball onTree(Vec3(3.25f, 0.4f, 4.5f), 0.5f);
    ASSERT_EQ(CollisionWorld::CollidePair(&onTree.shape, &tree), 1);
    Ball onMesh(Vec3(3.25f, 0.4f, 4.5f), 0.5f);
    ASSERT_EQ(CollisionWorld::CollidePair(&onMesh.shape, &mesh), 1);
    const Contact& a = *onTree.body.contactHead;
    const Contact& b = *onMesh.body.contactHead;
    EXPECT_EQ(a.other, nullptr);
    EXPECT_EQ(a.normal, b.normal);
    EXPECT_EQ(a.depth, b.depth);
    EXPECT_EQ(a.lever, b.lever);
    EXPECT_EQ(a.material, u32(SM::kGravel));
    EXPECT_EQ(a.friction, b.friction);
    EXPECT_EQ(a.restitution, b.restitution);
    Ball above(Vec3(3.25f, 0.6f, 4.5f), 0.5f);
    EXPECT_EQ(CollisionWorld::CollidePair(&above.shape, &tree), 0);

    // A box resting 5 cm into the faces: its four lower corner spheres.
    Box box(Vec3(4.2f, 0.5f - 0.05f, 4.1f), Vec3(0.5f, 0.5f, 0.5f), 0.1f);
    EXPECT_EQ(CollisionWorld::CollidePair(&box.shape, &tree), 4);
    ASSERT_EQ(box.body.contactCount, 4);
    for (const Contact* c = box.body.contactHead; c; c = c->next) {
        EXPECT_EQ(c->normal, Vec3(0, 1, 0));
        EXPECT_NEAR(c->depth, 0.05f + 0.1f, 1e-5f);
    }
    EXPECT_EQ(CollisionWorld::CollidePair(&tree, &box.shape), 4) << "either way round";

    TreeShape other;
    ASSERT_TRUE(other.Build(faces_.data(), i32(faces_.size()), 4));
    EXPECT_EQ(CollisionWorld::CollidePair(&tree, &other), 0);
}

// Loose faces hold nothing up: a sphere or a box sunk into them makes no
// contact. The shape keeps its own copy of the faces and answers which of
// them a box reaches.
TEST_F(ShapeKinds, LooseFacesHoldNothingUpAndAnswerWhichFacesABoxReaches) {
    MeshShape loose;
    ASSERT_TRUE(loose.SetTriangles(faces_.data(), i32(faces_.size())));
    faces_.clear();
    EXPECT_EQ(loose.kind, i32(kShapeMesh));
    EXPECT_EQ(loose.triangleCount, 128);
    EXPECT_EQ(loose.bounds.max, Vec3(8, 0, 8));
    const i32* hits;
    // The box over one cell's corner reaches the faces of the four cells
    // that share it (two faces each), touching faces counting.
    EXPECT_EQ(loose.Query(BBox{Vec3(2.9f, -1, 2.9f), Vec3(3.1f, 1, 3.1f)}, hits), 8);
    for (i32 i = 0; i < 8; ++i) {
        const BBox& b = loose.triangles[hits[i]].bounds;
        EXPECT_FALSE(BBox::Apart(b, BBox{Vec3(2.9f, -1, 2.9f), Vec3(3.1f, 1, 3.1f)}));
    }
    EXPECT_EQ(loose.Query(BBox{Vec3(20, 0, 20), Vec3(21, 1, 21)}, hits), 0);

    Ball sunk(Vec3(3.25f, 0.4f, 4.5f), 0.5f);
    Box box(Vec3(4, 0.45f, 4), Vec3(0.5f, 0.5f, 0.5f), 0.1f);
    for (Shape* other : {static_cast<Shape*>(&sunk.shape), static_cast<Shape*>(&box.shape)}) {
        EXPECT_EQ(CollisionWorld::CollidePair(other, &loose), 0);
        EXPECT_EQ(CollisionWorld::CollidePair(&loose, other), 0);
    }
    EXPECT_EQ(sunk.body.contactCount, 0);
    EXPECT_EQ(box.body.contactCount, 0);
    EXPECT_TRUE(loose.SetTriangles(nullptr, 0));
    EXPECT_EQ(loose.triangleCount, 0);
}

// A sphere against a box's planes: held by the plane it lies farthest out
// of while no plane lies farther than its radius; the contact is the
// sphere's, mirrored on the box, frictionless, with the larger restitution.
TEST_F(ShapeKinds, ASphereMeetsABoxOnThePlaneItLiesFarthestOutOf) {
    const Vec3 half(1.0f, 0.5f, 2.0f);
    const struct {
        Vec3 at;
        i32 contacts;
        Vec3 normal;
        f32 depth;
    } kCases[] = {
        {Vec3(0.3f, 0.8f, 0.2f), 1, Vec3(0, 1, 0), 0.2f},    // over the top, 0.2 deep
        {Vec3(1.4f, 0.0f, -1.0f), 1, Vec3(1, 0, 0), 0.1f},   // beside the +x side
        {Vec3(0.0f, 0.0f, -2.45f), 1, Vec3(0, 0, -1), 0.05f},
        // Over the edge of the top and the +x side: 0.2 out of the side and
        // 0.3 out of the top, which holds it.
        {Vec3(1.2f, 0.8f, 0.0f), 1, Vec3(0, 1, 0), 0.2f},
        {Vec3(0.0f, 1.01f, 0.0f), 0, Vec3(), 0.0f},  // clear above
        {Vec3(1.6f, 0.3f, 0.0f), 0, Vec3(), 0.0f},   // clear of the side
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.at.x << ", " << c.at.y << ", " << c.at.z);
        for (const bool boxFirst : {false, true}) {
            ContactPool::Reset();
            Box box(Vec3(10, 0, 0), half, 0.1f);
            Ball ball(Vec3(10, 0, 0) + c.at, 0.5f);
            const i32 made = boxFirst ? CollisionWorld::CollidePair(&box.shape, &ball.shape)
                                      : CollisionWorld::CollidePair(&ball.shape, &box.shape);
            ASSERT_EQ(made, c.contacts);
            if (!made) continue;
            const Contact& mine = *ball.body.contactHead;
            EXPECT_EQ(mine.owner, &ball.body);
            EXPECT_EQ(mine.other, &box.body);
            EXPECT_EQ(mine.normal, c.normal);
            EXPECT_NEAR(mine.depth, c.depth, 1e-5f);
            EXPECT_EQ(mine.depth, mine.secondDepth);
            EXPECT_EQ(mine.friction, 0.0f);
            EXPECT_EQ(mine.restitution, 0.6f);
            const Vec3 point = ball.body.position - c.normal * 0.5f;
            EXPECT_NEAR(Vec3::Length(mine.lever - (point - ball.body.position)), 0.0f, 1e-5f);
            EXPECT_NEAR(Vec3::Length(mine.otherLever - (point - box.body.position)), 0.0f, 1e-5f);
            ASSERT_EQ(box.body.contactCount, 1) << "mirrored on the box";
            EXPECT_EQ(box.body.contactHead->normal, -c.normal);
        }
    }
}

// Two boxes: the first's planes against the second's corner spheres; a
// moved box's planes and box follow it, its box covering the sub-step.
TEST_F(ShapeKinds, ABoxMeetsAnotherWithItsCornerSpheresAndFollowsItsBody) {
    Box low(Vec3(0, 0, 0), Vec3(1, 1, 1), 0.1f);
    Box high(Vec3(0, 2.05f, 0), Vec3(1, 1, 1), 0.1f);
    // high's four lower corner spheres lie 0.05 above low's top: 0.05 deep
    // each; its upper ones are far clear.
    ASSERT_EQ(CollisionWorld::CollidePair(&low.shape, &high.shape), 4);
    for (const Contact* c = high.body.contactHead; c; c = c->next) {
        EXPECT_EQ(c->normal, Vec3(0, 1, 0));
        EXPECT_NEAR(c->depth, 0.05f, 1e-5f);
    }
    EXPECT_EQ(low.body.contactCount, 4);

    // The box's placement: planes at the body, its box the corners' and
    // the spheres', swept across the move.
    for (const f32 v : {low.shape.bounds.min.x, low.shape.bounds.min.y, low.shape.bounds.min.z}) {
        EXPECT_NEAR(v, -1.1f, 1e-6f);
    }
    for (const f32 v : {low.shape.bounds.max.x, low.shape.bounds.max.y, low.shape.bounds.max.z}) {
        EXPECT_NEAR(v, 1.1f, 1e-6f);
    }
    Matrix33 turned;
    turned.SetRow(0, Vec3(0, 0, -1));
    turned.SetRow(1, Vec3(0, 1, 0));
    turned.SetRow(2, Vec3(1, 0, 0));
    low.shape.UpdateBounds(Vec3(5, 0, 0), turned);
    EXPECT_NEAR(low.shape.bounds.min.x, -1.1f, 1e-5f);
    EXPECT_NEAR(low.shape.bounds.max.x, 6.1f, 1e-5f);
    for (i32 p = 0; p < low.shape.planeCount; ++p) {
        // Every plane lies 1 from the new centre, facing out of it.
        EXPECT_NEAR(Vec3::Dot(low.shape.planes[p].normal, Vec3(5, 0, 0)) + low.shape.planes[p].d, -1.0f, 1e-5f);
    }
    EXPECT_FALSE(low.shape.SetVolume(low.shape.planes, 0, nullptr, 0));
    EXPECT_FALSE(low.shape.SetVolume(low.shape.planes, ConvexShape::kMaxPlanes + 1, nullptr, 0));
}

}  // namespace shape_kinds_test
