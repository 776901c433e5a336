// Sphere-set shapes (placement, swept boxes, saved state, borrowed arrays)
// and the swept sphere-set pair test.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "core/maths/bbox.h"
#include "core/memory/memory_context.h"
#include "physics/collision_world.h"
#include "physics/contact.h"
#include "physics/contact_pool.h"
#include "physics/pair_tests.h"
#include "physics/rigid_body.h"
#include "physics/sphere_set_shape.h"
#include "tools/physics_scene/scene.h"

namespace sphere_set_test {

using PhysicsScene::TurnAboutY;

const Sphere kPair[] = {{Vec3(-1, 0, 0), 0.5f}, {Vec3(1, 0.5f, 0), 0.25f}};

TEST(SphereSetShape, PlaceGivesTheSpheresBoxAndUpdateSweepsIt) {
    SphereSetShape shape;
    ASSERT_TRUE(shape.SetSpheres(kPair, 2));
    EXPECT_EQ(shape.kind, 3);
    shape.Place(Vec3(10, 0, 0), Matrix33::identity);
    EXPECT_EQ(shape.bounds.min, Vec3(8.5f, -0.5f, -0.5f));
    EXPECT_EQ(shape.bounds.max, Vec3(11.25f, 0.75f, 0.5f));
    EXPECT_EQ(shape.previous[1].centre, shape.current[1].centre);

    shape.UpdateBounds(Vec3(10, 0, 5), Matrix33::identity);
    EXPECT_EQ(shape.bounds.min, Vec3(8.5f, -0.5f, -0.5f));
    EXPECT_EQ(shape.bounds.max, Vec3(11.25f, 0.75f, 5.5f));
    EXPECT_EQ(shape.previous[0].centre, Vec3(9, 0, 0));
    EXPECT_EQ(shape.current[0].centre, Vec3(9, 0, 5));

    // Turned a quarter about y, body x points along world -z.
    shape.Place(Vec3::zero, TurnAboutY(1.5707964f));
    EXPECT_NEAR(shape.current[0].centre.z, 1.0f, 1e-6f);
    EXPECT_NEAR(shape.current[0].centre.x, 0.0f, 1e-6f);
}

TEST(SphereSetShape, TranslateMovesTheCurrentPlacementsBox) {
    SphereSetShape shape;
    shape.SetSpheres(kPair, 2);
    shape.Place(Vec3::zero, Matrix33::identity);
    shape.Translate(Vec3(0, 3, 0));
    EXPECT_EQ(shape.current[0].centre, Vec3(-1, 3, 0));
    EXPECT_EQ(shape.previous[0].centre, Vec3(-1, 0, 0));
    EXPECT_EQ(shape.bounds.min.y, -0.5f);
    EXPECT_EQ(shape.bounds.max.y, 3.75f);
}

TEST(SphereSetShape, BorrowedArrayIsNeverFreed) {
    const bool fill = Mem::debugFill;
    Mem::debugFill = true;  // freed bytes would read 0xFEEDFEED
    auto* borrowed = static_cast<Sphere*>(Mem::Alloc(sizeof kPair));
    std::memcpy(borrowed, kPair, sizeof kPair);
    {
        SphereSetShape shape;
        ASSERT_TRUE(shape.SetExternal(borrowed, 2));
        EXPECT_EQ(shape.ownsLocal, 0u);
        shape.Place(Vec3::zero, Matrix33::identity);
        // Giving it an array of its own later leaves the borrowed one too.
        ASSERT_TRUE(shape.SetSpheres(kPair, 2));
        EXPECT_EQ(shape.ownsLocal, 1u);
        ASSERT_TRUE(shape.SetExternal(borrowed, 2));
    }
    EXPECT_EQ(std::memcmp(borrowed, kPair, sizeof kPair), 0);
    Mem::Free(borrowed);
    Mem::debugFill = fill;
}

TEST(SphereSetShape, AllocateZeroEmptiesTheSet) {
    SphereSetShape shape;
    ASSERT_TRUE(shape.SetSpheres(kPair, 2));
    EXPECT_TRUE(shape.Allocate(0));
    EXPECT_EQ(shape.count, 0);
    EXPECT_EQ(shape.local, nullptr);
    EXPECT_EQ(shape.current, nullptr);
}

TEST(SphereSetShape, SavedStateRestoresBothPlacementsOnAnotherSet) {
    SphereSetShape shape;
    shape.SetSpheres(kPair, 2);
    shape.Place(Vec3(1, 2, 3), TurnAboutY(0.3f));
    shape.UpdateBounds(Vec3(1.5f, 2, 3.25f), TurnAboutY(0.35f));
    std::vector<u8> record(shape.StateSize());
    ASSERT_EQ(record.size(), 96u);
    shape.SaveState(record.data());

    SphereSetShape copy;
    copy.SetSpheres(kPair, 2);
    copy.Place(Vec3(-50, 0, 0), Matrix33::identity);
    ASSERT_TRUE(copy.LoadState(record.data()));
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(copy.current[i].centre, shape.current[i].centre);
        EXPECT_EQ(copy.previous[i].centre, shape.previous[i].centre);
    }
    EXPECT_EQ(copy.bounds.min, shape.bounds.min);
    EXPECT_EQ(copy.bounds.max, shape.bounds.max);

    // The current position's y made NaN (0x7FC00000, low byte first).
    record[4] = 0x00;
    record[5] = 0x00;
    record[6] = 0xC0;
    record[7] = 0x7F;
    EXPECT_FALSE(copy.LoadState(record.data()));
    EXPECT_EQ(copy.current[0].centre, shape.current[0].centre);
}

// The world spheres and box as the plain scalar code makes them: each
// centre turned by the orientation (Vec3::Rotate) plus the position, the
// box grown by each sphere in turn.
BBox ScalarTransform(const Sphere* local, i32 count, const Vec3& position, const Matrix33& orientation,
                     Sphere* out) {
    BBox box;
    BBox::Empty(box);
    for (i32 i = 0; i < count; ++i) {
        Vec3 turned;
        Vec3::Rotate(turned, local[i].centre, orientation);
        out[i].centre = turned + position;
        out[i].radius = local[i].radius;
        BBox::ExtendBySphere(box, out[i].centre, out[i].radius);
    }
    return box;
}

bool SameBits(const void* a, const void* b, size_t size) { return std::memcmp(a, b, size) == 0; }

TEST(SphereSetShape, WorldSpheresAndBoxMatchTheScalarCodeToTheBit) {
    const f32 tiny = 1e-40f;  // below the smallest normal float
    const std::vector<Sphere> spheres = {
        {Vec3(0.25f, -0.5f, 1.75f), 0.3f},     {Vec3(-0.0f, 0.0f, -0.0f), 0.0f},
        {Vec3(tiny, -tiny, tiny), tiny},       {Vec3(1234.567f, -8765.4321f, 0.1f), 12.5f},
        {Vec3(-3e30f, 2e-20f, 7.0f), 1e-3f},  {Vec3(0.1f, 0.2f, 0.3f), -0.25f},
        {Vec3(5.0f, 5.0f, 5.0f), 1e6f},        {Vec3(-0.7f, 0.35f, -1.05f), 0.21f},
    };
    Matrix33 skew = TurnAboutY(0.7f);
    skew.m[0][1] = 0.3f;
    skew.m[2][1] = -1e-30f;
    skew.m[1][2] = -0.0f;
    const Matrix33 turns[] = {Matrix33::identity, TurnAboutY(0.3f), TurnAboutY(-2.9f), TurnAboutY(1.5707964f), skew};
    const Vec3 places[] = {Vec3::zero, Vec3(-0.0f, 0.0f, -0.0f), Vec3(1500.25f, -20.5f, -3210.125f), Vec3(1e-3f, 7e4f, -tiny)};
    // Every run of the table, from one sphere to all of them.
    for (size_t count = 1; count <= spheres.size(); ++count) {
        SphereSetShape shape;
        ASSERT_TRUE(shape.SetSpheres(spheres.data(), i32(count)));
        for (const Matrix33& turn : turns) {
            for (const Vec3& place : places) {
                shape.UpdateBounds(place, turn);
                std::vector<Sphere> expected(count);
                const BBox box = ScalarTransform(spheres.data(), i32(count), place, turn, expected.data());
                EXPECT_TRUE(SameBits(shape.current, expected.data(), sizeof(Sphere) * count)) << count;
                EXPECT_TRUE(SameBits(&shape.currentBounds, &box, sizeof box)) << count;
            }
        }
    }
}

// A body with one sphere, swept from one place to another in a sub-step.
struct Ball {
    RigidBody body;
    SphereSetShape shape;
    Ball(const Vec3& from, const Vec3& to, f32 radius, const Vec3& offset = Vec3::zero) {
        const Sphere s{offset, radius};
        shape.SetSpheres(&s, 1);
        shape.body = &body;
        shape.Place(from, Matrix33::identity);
        body.Reset(to, Matrix33::identity);
        shape.UpdateBounds(to, Matrix33::identity);
        body.ClearContactSummary();
    }
};

class SphereSetPairTest : public testing::Test {
protected:
    void SetUp() override { ContactPool::SetCapacity(CollisionWorld::kContactCapacity); }
};

// Passing through each other within one sub-step still meets: at the first
// touch, pushing apart along the motion, into each other afterwards.
TEST_F(SphereSetPairTest, PassThroughInOneStepGivesAContact) {
    Ball a(Vec3(0, 0, 0), Vec3(0, 0, 0), 0.5f);
    Ball b(Vec3(3, 0, 0), Vec3(-3, 0, 0), 0.5f);
    ASSERT_EQ(CollisionWorld::CollidePair(&a.shape, &b.shape), 1);
    ASSERT_EQ(a.body.contactCount, 1);
    ASSERT_EQ(b.body.contactCount, 1);
    const Contact& c = *a.body.contactHead;
    EXPECT_EQ(c.other, &b.body);
    // b came from +x: the normal points from b towards a.
    EXPECT_NEAR(c.normal.x, -1.0f, 1e-6f);
    // Touching at t = 2/6; the remaining 4 of the 6 units are the depth.
    EXPECT_NEAR(c.depth, 4.0f, 1e-5f);
    EXPECT_NEAR(c.secondDepth, -2.0f, 1e-5f);
    EXPECT_NEAR(c.lever.x, 0.5f, 1e-5f);  // a's half of the touching offset
    EXPECT_EQ(b.body.contactHead->normal.x, -c.normal.x);
}

TEST_F(SphereSetPairTest, SweepMissingTheOtherSphereGivesNone) {
    Ball a(Vec3(0, 0, 0), Vec3(0, 0, 0), 0.5f);
    Ball b(Vec3(3, 0, 1.5f), Vec3(-3, 0, 1.5f), 0.5f);
    EXPECT_EQ(CollisionWorld::CollidePair(&a.shape, &b.shape), 0);
}

TEST_F(SphereSetPairTest, ConcentricSpheresGiveNone) {
    Ball a(Vec3(0, 1, 0), Vec3(0, 1, 0), 0.5f);
    Ball b(Vec3(0, 1, 0), Vec3(0, 1, 0), 0.3f);
    EXPECT_EQ(CollisionWorld::CollidePair(&a.shape, &b.shape), 0);
    EXPECT_EQ(a.body.contactCount, 0);
}

TEST_F(SphereSetPairTest, OverlappingSpheresPushApartAlongTheirOffset) {
    Ball a(Vec3(0, 0, 0), Vec3(0, 0, 0), 0.5f);
    Ball b(Vec3(0.48f, 0.64f, 0), Vec3(0.48f, 0.64f, 0), 0.5f);
    ASSERT_EQ(CollisionWorld::CollidePair(&a.shape, &b.shape), 1);
    const Contact& c = *a.body.contactHead;
    EXPECT_NEAR(c.normal.x, -0.6f, 1e-6f);
    EXPECT_NEAR(c.normal.y, -0.8f, 1e-6f);
    EXPECT_NEAR(c.depth, 0.2f, 1e-6f);
    EXPECT_EQ(c.lever.y, 0.0f);  // levers act across only
    EXPECT_NEAR(c.lever.x, 0.3f, 1e-6f);
    EXPECT_EQ(c.friction, 1.0f);
    EXPECT_FLOAT_EQ(c.restitution, 0.09f);
}

// A set whose sphere sits off the body's centre: the normal still runs
// between the two spheres, not from the body's centre.
TEST_F(SphereSetPairTest, OffCentreSphereMeetsAlongTheSpheresDirection) {
    Ball a(Vec3(0, 0, 0), Vec3(0, 0, 0), 0.5f);
    // b's body is 2 to the side of its sphere, which moves along -z onto a.
    Ball b(Vec3(2, 0, 3), Vec3(2, 0, -3), 0.5f, Vec3(-2, 0, 0));
    ASSERT_EQ(CollisionWorld::CollidePair(&a.shape, &b.shape), 1);
    const Contact& c = *a.body.contactHead;
    EXPECT_NEAR(c.normal.z, -1.0f, 1e-6f);
    EXPECT_NEAR(c.normal.x, 0.0f, 1e-6f);
    EXPECT_GT(c.depth, 0.0f);
}

TEST_F(SphereSetPairTest, ExhaustedPoolSkipsThePair) {
    ContactPool::SetCapacity(1);
    Ball a(Vec3(0, 0, 0), Vec3(0, 0, 0), 0.5f);
    Ball b(Vec3(0.5f, 0, 0), Vec3(0.5f, 0, 0), 0.5f);
    EXPECT_EQ(CollisionWorld::CollidePair(&a.shape, &b.shape), 0);
    EXPECT_EQ(a.body.contactCount, 0);
    ContactPool::SetCapacity(CollisionWorld::kContactCapacity);
}

// Loose faces (kind 5) have no test against a sphere set; the other kinds'
// tests are tests/physics/shape_kinds_test.cpp's.
TEST_F(SphereSetPairTest, KindsWithoutATestAnswerZero) {
    Ball a(Vec3(0, 0, 0), Vec3(0, 0, 0), 0.5f);
    Shape mesh(kShapeMesh);
    EXPECT_EQ(CollisionWorld::CollidePair(&a.shape, &mesh), 0);
    EXPECT_EQ(CollisionWorld::CollidePair(&mesh, &a.shape), 0);
    EXPECT_EQ(PairTests::Get(-1, 3), nullptr);
    EXPECT_EQ(PairTests::Get(3, 14), nullptr);
}

}  // namespace sphere_set_test
