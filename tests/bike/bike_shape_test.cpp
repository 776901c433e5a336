// The bike's compound shape and the placed object's pair shape (placing,
// sweeping, moving, saved state), and the bike's pair tests against the
// track, a tree of faces, loose faces, a convex box, another bike, sphere
// sets and placed objects.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "bike/bike_body.h"
#include "bike/bike_pair_tests.h"
#include "bike/bike_params.h"
#include "bike/bike_shape.h"
#include "bike/wheel_contact.h"
#include "physics/collision_world.h"
#include "physics/contact.h"
#include "physics/contact_pool.h"
#include "physics/convex_shape.h"
#include "physics/mesh_shape.h"
#include "physics/pair_shape.h"
#include "physics/surface_material.h"
#include "physics/tree_shape.h"
#include "tests/bike/bike_test_helpers.h"
#include "tests/support/tweak_values_guard.h"

namespace bike_shape_test {

namespace bp = BikeParams;
using bike_test::Apply;
using bike_test::TestBike;

// Checks a bike's compound shape, made of a frame sphere set and a sphere set per wheel, and the
// two-part shape of a placed object. The first tests drive the shapes directly: they place, sweep,
// translate and save them, then compare centres and boxes with values worked out by hand or copied
// beforehand. The later ones go through CollisionWorld::CollidePair, often with the shapes in both
// orders, and read the contacts left on the bodies. Those contacts live in shared pools, so pools
// are reset and bodies cleared between collisions whose lists are inspected.
void ExpectNear(const Vec3& a, const Vec3& b, f32 e = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, e);
    EXPECT_NEAR(a.y, b.y, e);
    EXPECT_NEAR(a.z, b.z, e);
}

// The snapshot is a member, so it is taken before SetUp loads the generated parameters and puts
// the old values back when the fixture is destroyed, even if an ASSERT ends the test early.
class BikeShapeTest : public ::testing::Test {
protected:
    void SetUp() override {
        CollisionWorld::Init();
        bike_test::LoadGenerated();
    }
    TestSupport::BikeParamsGuard snapshot_;
};

// PlaceAt leaves the previous and current wheel centres equal, so a freshly placed bike has no
// motion to sweep. UpdateBounds then keeps the old centre as the previous one and works out a new
// current one.
TEST_F(BikeShapeTest, PlacedWheelsHaveNoSweepAndFollowTheirSuspension) {
    TestBike t;
    ASSERT_TRUE(t.Make());
    t.PlaceAt(Vec3(5, 0, 0));
    BikeShape& s = t.Shape();
    for (int w = 0; w < 2; ++w) {
        EXPECT_EQ(s.previousCentre[w], s.currentCentre[w]);
        EXPECT_EQ(s.wheelSets[w].count, 1);
        EXPECT_EQ(s.wheelSets[w].current[0].radius, t.Body().wheels[w].radius);
        ExpectNear(s.wheelSets[w].current[0].centre, s.currentCentre[w]);
    }
    EXPECT_EQ(s.kind, kShapeBike);
    EXPECT_EQ(s.wheelSets[0].body, &t.Body());

    const Vec3 frameBefore = s.frame.current[0].centre;
    const Vec3 wheelBefore = s.currentCentre[0];
    t.Body().wheels[0].suspensionPosition = 0.08f;  // compressed: the wheel rises
    // The body's position and rotation are passed unchanged, so the only movement is the
    // suspension's: the front wheel's centre rises by 0.08 while the frame spheres, which do not
    // ride on it, stay put.
    s.UpdateBounds(t.Body().position, t.Body().rotation);
    ExpectNear(s.currentCentre[0], wheelBefore + Vec3(0, 0.08f, 0));
    ExpectNear(s.previousCentre[0], wheelBefore);
    ExpectNear(s.wheelSets[0].current[0].centre, wheelBefore + Vec3(0, 0.08f, 0));
    ExpectNear(s.wheelSets[0].previous[0].centre, wheelBefore);
    ExpectNear(s.frame.current[0].centre, frameBefore);
}

TEST_F(BikeShapeTest, TheBoxIsTheWheelBoxWhenTheFrameLiesInsideTheWheels) {
    // One small frame sphere at each wheel's centre.
    Apply("bike/coll/num_spheres = 2\n"
          "bike/coll/sphere/0/x = 0\nbike/coll/sphere/0/y = 0.297\nbike/coll/sphere/0/z = 0\n"
          "bike/coll/sphere/0/r = 0.05\n"
          "bike/coll/sphere/1/x = 0\nbike/coll/sphere/1/y = 0.314\nbike/coll/sphere/1/z = -1.43\n"
          "bike/coll/sphere/1/r = 0.05\n");
    TestBike t;
    ASSERT_TRUE(t.Make());
    t.PlaceAt(Vec3(0, 2, 0));
    const BikeShape& s = t.Shape();
    BBox expected;
    // Starting from an empty box lets the first sphere set all the limits; the result is the union
    // of two balls of wheel radius. Frame spheres of 0.05 at the wheel centres lie within those
    // balls, so they must not widen the full bounds beyond the wheel box.
    BBox::Empty(expected);
    for (int w = 0; w < 2; ++w) BBox::ExtendBySphere(expected, s.currentCentre[w], t.Body().wheels[w].radius);
    ExpectNear(s.bounds.min, expected.min);
    ExpectNear(s.bounds.max, expected.max);
    ExpectNear(s.wheelBox.min, expected.min);
}

TEST_F(BikeShapeTest, TranslateMovesEverythingByTheOffset) {
    TestBike t;
    ASSERT_TRUE(t.Make());
    t.PlaceAt(Vec3(1, 0, 2));
    BikeShape& s = t.Shape();
    // Updating half a unit further along z leaves the previous and current places apart, so
    // Translate is tried on a box that covers a movement and not just a resting shape.
    s.UpdateBounds(t.Body().position + Vec3(0, 0, 0.5f), t.Body().rotation);  // a swept box
    // These must be copies, since s refers to the live shape that Translate is about to change.
    const BBox bounds = s.bounds, wheelBox = s.wheelBox;
    const Vec3 centres[2] = {s.currentCentre[0], s.currentCentre[1]};
    const Vec3 frame0 = s.frame.current[0].centre, wheel1 = s.wheelSets[1].current[0].centre;
    const Vec3 delta(3, -1, 0.25f);
    s.Translate(delta);
    ExpectNear(s.bounds.min, bounds.min + delta);
    ExpectNear(s.bounds.max, bounds.max + delta);
    ExpectNear(s.wheelBox.min, wheelBox.min + delta);
    ExpectNear(s.wheelBox.max, wheelBox.max + delta);
    ExpectNear(s.currentCentre[0], centres[0] + delta);
    ExpectNear(s.currentCentre[1], centres[1] + delta);
    ExpectNear(s.frame.current[0].centre, frame0 + delta);
    ExpectNear(s.wheelSets[1].current[0].centre, wheel1 + delta);
}

// Bike a is turned, has one wheel compressed and has moved 0.1, so the record carries a heading, a
// suspension offset and a sweep. Bike b starts 40 units away, so matching values can only have
// come from the record.
TEST_F(BikeShapeTest, SavedStateLoadsIntoAnotherBikesShape) {
    TestBike a, b;
    ASSERT_TRUE(a.Make());
    ASSERT_TRUE(b.Make());
    a.PlaceAt(Vec3(0, 0, 0), Vec3(0.6f, 0, 0.8f));
    a.Body().wheels[1].suspensionPosition = 0.05f;
    a.Shape().UpdateBounds(a.Body().position + Vec3(0.1f, 0, 0), a.Body().rotation);
    b.PlaceAt(Vec3(40, 3, 0));
    u8 record[BikeShape::kStateSize];
    a.Shape().SaveState(record);
    ASSERT_TRUE(b.Shape().LoadState(record));
    EXPECT_EQ(b.Shape().bounds.min, a.Shape().bounds.min);
    EXPECT_EQ(b.Shape().bounds.max, a.Shape().bounds.max);
    ExpectNear(b.Shape().currentCentre[1], a.Shape().currentCentre[1]);
    ExpectNear(b.Shape().currentPosition, a.Shape().currentPosition);
    // The rotation travels as a quaternion and the frame spheres are placed from it again, so they
    // get a wider tolerance than the bounds, which must match exactly.
    ExpectNear(b.Shape().frame.current[2].centre, a.Shape().frame.current[2].centre, 1e-4f);
    ExpectNear(b.Shape().wheelSets[1].current[0].centre, a.Shape().currentCentre[1]);

    // Not a number, or no rotation: refused, nothing changed.
    const BBox kept = b.Shape().bounds;
    u8 bad[BikeShape::kStateSize];
    std::copy(record, record + sizeof record, bad);
    // On a little-endian machine bytes 3 and 2 are the top of the float, giving 0x7FC0 in its
    // upper half: an exponent of all ones with a nonzero fraction, which is NaN.
    bad[3] = 0x7F, bad[2] = 0xC0;  // the first word: not a number
    EXPECT_FALSE(b.Shape().LoadState(bad));
    // Starts again from the good record so that the zeroed quaternion, bytes 24 to 39, is the only
    // thing wrong. Four zeros have no length and cannot be normalized to a rotation.
    std::copy(record, record + sizeof record, bad);
    for (int i = 24; i < 40; ++i) bad[i] = 0;  // the quaternion
    EXPECT_FALSE(b.Shape().LoadState(bad));
    EXPECT_EQ(b.Shape().bounds.min, kept.min);
}

// Every call on the pair has to reach both parts and then rebuild the union of their boxes. A null
// part is skipped, and with both null the union stays the empty box, whose minimum is above its
// maximum.
TEST(PairShape, ActsOnBothPartsAndBoundsTheirUnion) {
    RigidBody body;
    SphereSetShape a, b;
    const Sphere sa{Vec3(-1, 0, 0), 0.5f}, sb{Vec3(2, 1, 0), 0.25f};
    a.SetSpheres(&sa, 1);
    b.SetSpheres(&sb, 1);
    a.body = b.body = &body;
    PairShape pair;
    EXPECT_EQ(pair.kind, kShapePair);
    pair.SetParts(&a, &b);
    pair.Place(Vec3(10, 0, 0), Matrix33::identity);
    // With the pair at x = 10, a spans x from 8.5 to 9.5 and y from -0.5 to 0.5, while b spans x
    // from 11.75 to 12.25 and y from 0.75 to 1.25. The union takes its minimum from a and its
    // maximum x and y from b, but its maximum z of 0.5 from a.
    EXPECT_EQ(pair.bounds.min, Vec3(8.5f, -0.5f, -0.5f));
    EXPECT_EQ(pair.bounds.max, Vec3(12.25f, 1.25f, 0.5f));
    pair.Translate(Vec3(0, 1, 0));
    EXPECT_EQ(pair.bounds.max.y, 2.25f);
    pair.SetParts(nullptr, &b);
    pair.UpdateBounds(Vec3::zero, Matrix33::identity);
    // Only b is left, so the low side is 2 - 0.25 = 1.75. Checking the minimum holds whether or
    // not the box also covers b's earlier place near x = 12.
    EXPECT_EQ(pair.bounds.min.x, 1.75f);
    pair.SetParts(nullptr, nullptr);
    pair.SetPlacement(Vec3::zero, Matrix33::identity);
    EXPECT_GT(pair.bounds.min.x, pair.bounds.max.x);  // empty
}

// Contacts between the bike and a level road (material 6, bump 3).
class BikeTrack : public BikeShapeTest {
protected:
    void SetUp() override {
        BikeShapeTest::SetUp();
        // The face flags carry the material in the low bits and the bump from bit 4 up: 6 + 3 * 16
        // = 54, which the contacts must give back as 6 and 3.
        ground_ = std::make_unique<bike_test::Ground>(bike_test::LevelSquare(10, 0.0f, 6u | (3u << 4)));
        SurfaceMaterial::BuildTables();
    }
    // Collides the bike with the road from a clean start and returns the number of wheel and frame
    // contacts together. The contacts stay linked to the body for the caller to read, but the next
    // call recycles their pools, so whatever is needed later must be copied first.
    i32 Touch(TestBike& t) {
        ContactPool::Reset();
        WheelContactPool::Reset();
        t.Body().ClearContactSummary();
        return CollisionWorld::CollidePair(&t.Shape(), &ground_->mesh);
    }
    std::unique_ptr<bike_test::Ground> ground_;
};

TEST_F(BikeTrack, WheelsOnTheRoadMakeWheelContactsWithItsSurface) {
    TestBike t;
    ASSERT_TRUE(t.Make());
    t.PlaceAt(Vec3(1, 0, 0.3f));  // each tyre's foot inside one face, off the grid's lines
    EXPECT_EQ(Touch(t), 2);
    for (int w = 0; w < 2; ++w) {
        const Wheel& wheel = t.Body().wheels[w];
        ASSERT_EQ(wheel.contactCount, 1) << w;
        const WheelContact& c = *wheel.contactHead;
        EXPECT_EQ(c.wheelIndex, w);
        EXPECT_EQ(c.core.material, 6u);
        EXPECT_EQ(c.core.bump, 3u);
        EXPECT_EQ(c.core.inUse, 1u);
        EXPECT_EQ(c.core.normal, Vec3(0, 1, 0));
        EXPECT_NEAR(c.core.depth, 0.0f, 1e-4f);
        // A wheel contact takes its friction from the surface and the global scale alone; the
        // body's own friction plays a part only in frame contacts.
        EXPECT_EQ(c.core.friction, SurfaceMaterial::MaterialOf(6).friction * SurfaceMaterial::frictionScale);
        // At the foot of the tyre.
        ExpectNear(c.core.lever + t.Body().position, t.Shape().currentCentre[w] - Vec3(0, wheel.radius, 0), 1e-4f);
    }
    // Frame contacts are counted on the rigid body and wheel contacts on each wheel, so the total
    // of 2 above is made up of the wheels alone.
    EXPECT_EQ(t.Body().RigidBody::contactCount, 0);  // the frame clears the road
    // The track as the first shape gives the same.
    ContactPool::Reset();
    WheelContactPool::Reset();
    t.Body().ClearContactSummary();
    EXPECT_EQ(CollisionWorld::CollidePair(&ground_->mesh, &t.Shape()), 2);
}

// Frame contacts are frictionless while the rider is up, and take the surface's friction times the
// body's once crashed. Restitution is the surface's hardness times the body's restitution.
TEST_F(BikeTrack, TheFrameOnTheRoadSlidesUnlessCrashed) {
    TestBike t;
    ASSERT_TRUE(t.Make());
    t.PlaceAt(Vec3(1, -0.3f, 0));  // sunk: the lowest frame sphere reaches the road
    EXPECT_GT(Touch(t), 2);
    ASSERT_GT(t.Body().RigidBody::contactCount, 0);
    for (Contact* c = t.Body().contactHead; c; c = c->next) {
        EXPECT_EQ(c->friction, 0.0f);
        EXPECT_EQ(c->material, 6u);
        EXPECT_EQ(c->restitution, SurfaceMaterial::MaterialOf(6).hardness * t.Body().restitution);
    }
    t.Body().crashed = 1;
    // Friction is fixed when a contact is made, so the road has to be touched again for the
    // crashed flag to show.
    Touch(t);
    for (Contact* c = t.Body().contactHead; c; c = c->next) {
        EXPECT_EQ(c->friction, SurfaceMaterial::MaterialOf(6).friction * t.Body().friction);
    }
    t.Body().ClearContactSummary();
}

TEST_F(BikeTrack, AWheelWellAboveTheRoadTouchesNothing) {
    TestBike t;
    ASSERT_TRUE(t.Make());
    t.PlaceAt(Vec3(0, 0.1f, 0));
    EXPECT_EQ(Touch(t), 0);
    EXPECT_EQ(t.Body().wheels[0].contactCount, 0);
}

// The same road as a tree of faces holds the bike as the track does, its
// own query in place of the track's; as loose faces it holds nothing.
TEST_F(BikeTrack, ATreeOfTheRoadsFacesHoldsTheBikeAsTheTrackDoesLooseFacesDoNot) {
    std::vector<CollisionTriangle> faces = bike_test::LevelSquare(10, 0.0f, 6u | (3u << 4));
    TreeShape tree;
    ASSERT_TRUE(tree.Build(faces.data(), i32(faces.size()), 10));
    MeshShape loose;
    ASSERT_TRUE(loose.SetTriangles(faces.data(), i32(faces.size())));
    TestBike t;
    ASSERT_TRUE(t.Make());
    // At 0 only the tyres touch; sunk by 0.3 the frame reaches the road as well, so both kinds of
    // contact are compared.
    for (const f32 sunk : {0.0f, 0.3f}) {
        SCOPED_TRACE(sunk);
        t.PlaceAt(Vec3(1, -sunk, 0.3f));
        const i32 onTrack = Touch(t);
        // The levers are copied by value because the track's contacts are gone once the pools are
        // reset for the tree.
        std::vector<Vec3> levers;
        for (const Wheel& wheel : t.Body().wheels) {
            for (const WheelContact* c = wheel.contactHead; c; c = c->next) levers.push_back(c->core.lever);
        }
        const i32 frameOnTrack = t.Body().RigidBody::contactCount;
        for (const bool treeFirst : {false, true}) {
            ContactPool::Reset();
            WheelContactPool::Reset();
            t.Body().ClearContactSummary();
            const i32 made = treeFirst ? CollisionWorld::CollidePair(&tree, &t.Shape())
                                       : CollisionWorld::CollidePair(&t.Shape(), &tree);
            EXPECT_EQ(made, onTrack);
            EXPECT_EQ(t.Body().RigidBody::contactCount, frameOnTrack);
            // One index runs on across both wheels, so the tree must give the same contacts in the
            // same order, with exactly equal levers. The bound check stops the test if the tree
            // makes too many, and the final comparison of k catches too few.
            size_t k = 0;
            for (const Wheel& wheel : t.Body().wheels) {
                for (const WheelContact* c = wheel.contactHead; c; c = c->next, ++k) {
                    ASSERT_LT(k, levers.size());
                    EXPECT_EQ(c->core.lever, levers[k]);
                    EXPECT_EQ(c->core.material, 6u);
                }
            }
            EXPECT_EQ(k, levers.size());
        }
        ContactPool::Reset();
        WheelContactPool::Reset();
        t.Body().ClearContactSummary();
        EXPECT_EQ(CollisionWorld::CollidePair(&t.Shape(), &loose), 0);
        EXPECT_EQ(t.Body().wheels[0].contactCount + t.Body().RigidBody::contactCount, 0);
    }
    t.Body().ClearContactSummary();
}

// A box under the front wheel: its planes hold the front wheel's spheres
// (and the frame's that reach it), not the back wheel's far behind.
TEST_F(BikeShapeTest, AConvexBoxMeetsTheWheelsAndFrameItReaches) {
    TestBike t;
    ASSERT_TRUE(t.Make());
    t.PlaceAt(Vec3(0, 0, 0));
    const Vec3 front = t.Shape().currentCentre[BikeBody::kFront];
    // The height comes from the wheel's sphere set and not from the tyre radius, since those
    // spheres are what the box is tested against. The box reaches 0.2 above its centre, so with
    // the lowest point at 0 the centre goes to -0.18 and the top to 0.02.
    const f32 lowest = t.Shape().wheelSets[BikeBody::kFront].currentBounds.min.y;
    RigidBody block;
    block.restitution = 0.7f;
    ConvexShape box;
    ASSERT_TRUE(box.SetBox(Vec3(0.3f, 0.2f, 0.3f), 0.05f));
    box.SetBody(&block);
    // Its top 2 cm above the lowest point of the front wheel's spheres.
    const Vec3 at(front.x, lowest + 0.02f - 0.2f, front.z);
    // The body and its shape are placed separately, so both must be given the same position.
    block.Reset(at, Matrix33::identity);
    box.Place(at, Matrix33::identity);
    for (const bool boxFirst : {false, true}) {
        ContactPool::Reset();
        t.Body().ClearContactSummary();
        block.ClearContactSummary();
        const i32 made = boxFirst ? CollisionWorld::CollidePair(&box, &t.Shape())
                                  : CollisionWorld::CollidePair(&t.Shape(), &box);
        ASSERT_GE(made, 1);
        EXPECT_EQ(block.contactCount, made) << "each mirrored on the box";
        for (const Contact* c = t.Body().contactHead; c; c = c->next) {
            // Contacts in the bike's list are seen from the bike: other is the box and the normal
            // points up, whichever shape was passed first. Restitution is the larger of the two
            // bodies' values, unlike on the road, where it is a product.
            EXPECT_EQ(c->other, &block);
            EXPECT_EQ(c->normal, Vec3(0, 1, 0));
            EXPECT_GT(c->lever.z, 0.0f) << "at the front";
            EXPECT_EQ(c->friction, 0.0f);
            EXPECT_EQ(c->restitution, std::fmax(0.7f, t.Body().restitution));
        }
    }
    ContactPool::Reset();
    t.Body().ClearContactSummary();
    block.ClearContactSummary();
    // One unit lower, the top of the box is 0.98 below the wheel's spheres, so nothing may touch.
    block.Reset(at + Vec3(0, -1, 0), Matrix33::identity);
    box.Place(block.position, Matrix33::identity);
    EXPECT_EQ(CollisionWorld::CollidePair(&t.Shape(), &box), 0);
}

TEST_F(BikeShapeTest, TwoBikesWheelToWheelMakeWheelContacts) {
    TestBike a, b;
    ASSERT_TRUE(a.Make());
    ASSERT_TRUE(b.Make());
    // Side by side, the wheels' spheres overlapping a little; the frames apart.
    a.PlaceAt(Vec3(0, 0, 0));
    b.PlaceAt(Vec3(0.55f, 0, 0));
    ContactPool::Reset();
    const i32 made = CollisionWorld::CollidePair(&a.Shape(), &b.Shape());
    EXPECT_GE(made, 2);
    // Nothing is cleared between the two calls, so this compares what each call returned and not
    // the length of the contact lists, which by now have been through both.
    EXPECT_EQ(made, BikeVsBike(&a.Shape(), &b.Shape()));  // the table's entry is the bike test
    // The contacts are on both bodies, mirrored.
    ASSERT_NE(a.Body().contactHead, nullptr);
    ASSERT_NE(b.Body().contactHead, nullptr);
    EXPECT_EQ(a.Body().contactHead->normal, -b.Body().contactHead->normal);
    a.Body().ClearContactSummary();
    b.Body().ClearContactSummary();
    ContactPool::Reset();

    b.PlaceAt(Vec3(3, 0, 0));
    EXPECT_EQ(BikeVsBike(&a.Shape(), &b.Shape()), 0);
}

// The ball's centre is 0.5 to the side of the front wheel's and its radius is 0.3, so the wheel's
// spheres have to cover the remaining 0.2. Either argument order must find the contact.
TEST_F(BikeShapeTest, ABikeMeetsSphereSetsAndPlacedObjects) {
    TestBike t;
    ASSERT_TRUE(t.Make());
    t.PlaceAt(Vec3(0, 0, 0));
    RigidBody thing;
    thing.Reset(t.Shape().currentCentre[0] + Vec3(0.5f, 0, 0), Matrix33::identity);
    SphereSetShape set;
    const Sphere s{Vec3::zero, 0.3f};
    set.SetSpheres(&s, 1);
    set.body = &thing;
    set.Place(thing.position, thing.rotation);
    ContactPool::Reset();
    EXPECT_GE(CollisionWorld::CollidePair(&t.Shape(), &set), 1);  // the front wheel
    ContactPool::Reset();
    t.Body().ClearContactSummary();
    thing.ClearContactSummary();
    EXPECT_GE(CollisionWorld::CollidePair(&set, &t.Shape()), 1);
    ContactPool::Reset();
    t.Body().ClearContactSummary();
    thing.ClearContactSummary();

    // A placed object meets the bike with its second part only.
    PairShape pair;
    SphereSetShape far;
    const Sphere f{Vec3(100, 0, 0), 0.3f};
    far.SetSpheres(&f, 1);
    far.body = &thing;
    far.Place(thing.position, thing.rotation);
    // The ball that overlaps the wheel is now the first part and the second is 100 units away, so
    // there must be no contact. Swapping the parts below, with nothing moved, brings the contact
    // back.
    pair.SetParts(&set, &far);
    EXPECT_EQ(CollisionWorld::CollidePair(&t.Shape(), &pair), 0);
    EXPECT_EQ(CollisionWorld::CollidePair(&pair, &t.Shape()), 0);
    pair.SetParts(&far, &set);
    EXPECT_GE(CollisionWorld::CollidePair(&t.Shape(), &pair), 1);
    ContactPool::Reset();
    t.Body().ClearContactSummary();
    thing.ClearContactSummary();
    EXPECT_GE(CollisionWorld::CollidePair(&pair, &t.Shape()), 1);
    ContactPool::Reset();
    t.Body().ClearContactSummary();
    thing.ClearContactSummary();
    pair.SetParts(nullptr, nullptr);
    EXPECT_EQ(CollisionWorld::CollidePair(&pair, &t.Shape()), 0);
}

// A placed object meets the track with its first part and everything that
// moves with its second: the other part touches nothing for it.
TEST_F(BikeShapeTest, APlacedObjectMeetsTheTrackWithItsFirstPartAndOthersWithItsSecond) {
    bike_test::Ground ground(bike_test::LevelSquare(10, 0.0f));
    SurfaceMaterial::BuildTables();
    RigidBody body, other;
    body.Reset(Vec3(1.25f, 0, 1.5f), Matrix33::identity);
    other.Reset(Vec3(1.75f, 3, 1.5f), Matrix33::identity);
    // Low is sunk 0.1 into the road; high is well above it, where the
    // other object's ball overlaps it.
    const Sphere lowSphere{Vec3(0, 0.4f, 0), 0.5f}, highSphere{Vec3(0, 3, 0), 0.5f}, ballSphere{Vec3::zero, 0.5f};
    SphereSetShape low, high, ball;
    low.SetSpheres(&lowSphere, 1);
    high.SetSpheres(&highSphere, 1);
    ball.SetSpheres(&ballSphere, 1);
    low.body = high.body = &body;
    ball.body = &other;
    low.Place(body.position, body.rotation);
    high.Place(body.position, body.rotation);
    ball.Place(other.position, other.rotation);
    PairShape otherObject;
    // The ball is the second part and the first is null, so two placed objects can only meet
    // through their second parts.
    otherObject.SetParts(nullptr, &ball);

    // Clears the contacts of both bodies before each collision, so that one pairing's result
    // cannot leak into the next.
    const auto collide = [&](Shape* first, Shape* second) {
        ContactPool::Reset();
        body.ClearContactSummary();
        other.ClearContactSummary();
        return CollisionWorld::CollidePair(first, second);
    };
    // Low then high: the road meets the first part and the ball the
    // second. High then low: neither meets the part that answers for it.
    for (const bool lowFirst : {true, false}) {
        PairShape pair;
        // High's centre is 0.5 from the ball's, within their summed radii of 1, while low's is 2.6
        // below it. With high first, the road is offered a sphere whose underside is 2.5 above it
        // and the ball is offered low, so all three pairings give nothing.
        pair.SetParts(lowFirst ? &low : &high, lowFirst ? &high : &low);
        EXPECT_EQ(collide(&pair, &ground.mesh) > 0, lowFirst) << "low first " << lowFirst;
        EXPECT_EQ(collide(&pair, &ball) > 0, lowFirst) << "low first " << lowFirst;
        EXPECT_EQ(collide(&pair, &otherObject) > 0, lowFirst) << "low first " << lowFirst;
    }
    // The bodies are locals, so their contacts are unlinked before they go out of scope.
    body.ClearContactSummary();
    other.ClearContactSummary();
}

}  // namespace bike_shape_test
