// The rider's collision shape over its bones and its ".animcoll" data, and
// the loose trackside objects' bodies.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "core/files/le_bytes.h"
#include "physics/collision_world.h"
#include "physics/contact.h"
#include "physics/instance_body.h"
#include "physics/rider_shape.h"
#include "physics/shape.h"
#include "physics/tri_mesh_shape.h"
#include "tests/physics/track_test_helpers.h"
#include "tests/support/tweak_values_guard.h"
#include "physics/instance_hooks.h"

namespace rider_loose_test {

// A pose of bones each moved along x by its index.
class Pose : public RiderPose {
public:
    explicit Pose(i32 count) : bones_(size_t(count), Matrix43::identity) {
        for (i32 i = 0; i < count; ++i) bones_[size_t(i)].m[3][0] = f32(i);
    }
    i32 BoneCount() const override { return i32(bones_.size()); }
    const Matrix43& Bone(i32 index) const override { return bones_[size_t(index)]; }
    std::vector<Matrix43> bones_;
};

std::vector<u8> AnimColl(u32 count, const std::vector<RiderSphere>& spheres) {
    std::vector<u8> out(4 + spheres.size() * AnimColl::kSphereBytes);
    LeBytes::StoreU32(out.data(), count);
    for (size_t i = 0; i < spheres.size(); ++i) {
        u8* p = out.data() + 4 + i * AnimColl::kSphereBytes;
        LeBytes::StoreF32(p, spheres[i].x);
        LeBytes::StoreF32(p + 4, spheres[i].y);
        LeBytes::StoreF32(p + 8, spheres[i].z);
        LeBytes::StoreF32(p + 12, spheres[i].radius);
        LeBytes::StoreU32(p + 16, u32(spheres[i].bone));
    }
    return out;
}

TEST(RiderShape, ReadsItsSpheresAndFollowsTheBones) {
    Pose pose(4);
    RiderShape shape(&pose);
    const std::vector<u8> data = AnimColl(2, {{0, 1, 0, 0.2f, 1}, {0, 0.5f, 0, 0.3f, 3}});
    ASSERT_TRUE(shape.ReadBytes(data.data(), data.size()));
    EXPECT_EQ(shape.kind, kShapeRider);
    EXPECT_EQ(shape.count, 2);
    EXPECT_EQ(shape.ScratchCount(), 4);
    shape.Place(Vec3(10, 0, 0), Matrix33::identity);
    shape.UpdateBounds(Vec3(10, 0, 0), Matrix33::identity);
    EXPECT_EQ(shape.current[0].centre, Vec3(11, 1, 0)) << "bone 1 moves it by 1";
    EXPECT_EQ(shape.current[1].centre, Vec3(13, 0.5f, 0));
    EXPECT_EQ(shape.current[1].radius, 0.3f);
}

// The collision pass's tests against the track and a body's spheres wait
// until the records are read, and then give what testing at once gave: the
// faces' contacts first (a later contact replaces one only when deeper),
// then the body's, from the spheres as the pass saw them, though the rider
// and the body have moved since.
TEST(RiderShape, ItsTrackContactsReadLaterAreThoseOfTheTestAtOnce) {
    std::vector<CollisionTriangle> triangles = track_test::Grid(4, 1.0f, 0.0f, 3);
    TriMeshShape mesh;
    mesh.Build(triangles.data(), i32(triangles.size()), 4);
    Pose pose(1);
    RiderShape shape(&pose);
    // Sphere 0 sunk 0.1 into the road, sphere 1 0.05.
    const std::vector<u8> data = AnimColl(2, {{0, 0.1f, 0, 0.2f, 0}, {1, 0.15f, 0, 0.2f, 0}});
    ASSERT_TRUE(shape.ReadBytes(data.data(), data.size()));
    // A body's spheres: one beside sphere 0 (0.05 deep, shallower than the
    // road), one above sphere 1 (0.1 deep, deeper than the road).
    SphereSetShape other;
    const Sphere spheres[2] = {{Vec3(1.85f, 0.1f, 1.5f), 0.2f}, {Vec3(2.5f, 0.45f, 1.5f), 0.2f}};
    ASSERT_TRUE(other.SetSpheres(spheres, 2));
    other.Place(Vec3::zero, Matrix33::identity);
    int body = 0;
    enum Waits { kNothing, kTrack, kBoth };
    const auto pass = [&](Waits waits) {
        shape.Place(Vec3(1.5f, 0, 1.5f), Matrix33::identity);
        shape.UpdateBounds(Vec3(1.5f, 0, 1.5f), Matrix33::identity);
        other.Place(Vec3::zero, Matrix33::identity);
        shape.ClearContacts();
        if (waits == kNothing)
            EXPECT_GE(RiderVsTrack(&shape, &mesh), 2);
        else
            EXPECT_EQ(CollisionWorld::CollidePair(&shape, &mesh), 0) << "nothing tested yet";
        if (waits == kBoth)
            shape.WaitForSpheres(other, 2, &body);
        else
            RiderVsSpheres(&shape, other, 2, &body);
        // The rider and the body move on before the rider reads.
        shape.Place(Vec3(50, 5, 50), Matrix33::identity);
        shape.UpdateBounds(Vec3(50, 5, 50), Matrix33::identity);
        other.Place(Vec3(50, 5, 50), Matrix33::identity);
        return shape.Records();
    };
    const auto now = pass(kNothing);
    const i32 countNow = shape.contactCount;
    EXPECT_EQ(countNow, 2);
    EXPECT_EQ(now[0].kind, kShapeTrackMesh) << "the road's deeper contact kept";
    EXPECT_EQ(now[0].material, 3);
    EXPECT_EQ(now[1].kind, 2) << "the body's deeper contact replaced the road's";
    for (Waits waits : {kTrack, kBoth}) {
        const auto later = pass(waits);
        EXPECT_EQ(shape.contactCount, countNow) << waits;
        ASSERT_EQ(later.size(), now.size());
        for (size_t i = 0; i < now.size(); ++i) {
            EXPECT_EQ(later[i].touching, now[i].touching) << waits << " " << i;
            EXPECT_EQ(later[i].material, now[i].material) << waits << " " << i;
            EXPECT_EQ(later[i].depth, now[i].depth) << waits << " " << i;
            EXPECT_EQ(later[i].normal, now[i].normal) << waits << " " << i;
            EXPECT_EQ(later[i].point, now[i].point) << waits << " " << i;
            EXPECT_EQ(later[i].word, now[i].word) << waits << " " << i;
            EXPECT_EQ(later[i].kind, now[i].kind) << waits << " " << i;
            EXPECT_EQ(later[i].object, now[i].object) << waits << " " << i;
        }
    }
    // A pass cleared before the records are read tests nothing.
    shape.ClearContacts();
    EXPECT_EQ(CollisionWorld::CollidePair(&shape, &mesh), 0);
    shape.WaitForSpheres(other, 2, &body);
    shape.ClearContacts();
    EXPECT_EQ(shape.Records()[0].touching, 0);
    EXPECT_EQ(shape.contactCount, 0);
}

// Each sphere keeps its deepest contact of the pass, pointing out of what
// it touched; clearing empties the records.
TEST(RiderShape, ItsSpheresKeepTheirDeepestContactUntilCleared) {
    Pose pose(4);
    RiderShape shape(&pose);
    const std::vector<u8> data = AnimColl(2, {{0, 1, 0, 0.2f, 0}, {0, 0, 0, 0.2f, 0}});
    ASSERT_TRUE(shape.ReadBytes(data.data(), data.size()));
    shape.Place(Vec3(0, 0, 0), Matrix33::identity);
    shape.UpdateBounds(Vec3(0, 0, 0), Matrix33::identity);
    // A body's spheres: one overlapping sphere 0 from below by 0.1, one
    // overlapping sphere 1 from the side by 0.05, one clear of both.
    SphereSetShape other;
    const Sphere spheres[3] = {{Vec3(0, 0.7f, 0), 0.2f}, {Vec3(0.35f, 0, 0), 0.2f}, {Vec3(5, 0, 0), 0.2f}};
    ASSERT_TRUE(other.SetSpheres(spheres, 3));
    other.Place(Vec3::zero, Matrix33::identity);
    int body = 0;
    EXPECT_EQ(RiderVsSpheres(&shape, other, 2, &body), 2);
    EXPECT_EQ(shape.contactCount, 2);
    const RiderContactRecord& top = shape.Records()[0];
    EXPECT_EQ(top.touching, 1);
    EXPECT_NEAR(top.depth, 0.1f, 1e-5f);
    EXPECT_NEAR(top.normal.y, 1.0f, 1e-5f) << "out of the body, up";
    EXPECT_EQ(top.word, 1u);
    EXPECT_EQ(top.kind, 2);
    EXPECT_EQ(top.material, -1);
    EXPECT_EQ(top.object, &body);
    EXPECT_NEAR(shape.Records()[1].normal.x, -1.0f, 1e-5f);
    // A shallower contact of the same sphere does not replace the deeper.
    RiderContactRecord shallow;
    shallow.depth = 0.01f;
    shape.Touch(0, shallow);
    EXPECT_NEAR(shape.Records()[0].depth, 0.1f, 1e-5f);
    EXPECT_EQ(shape.contactCount, 2);
    shape.ClearContacts();
    EXPECT_EQ(shape.contactCount, 0);
    for (const RiderContactRecord& r : shape.Records()) {
        EXPECT_EQ(r.touching, 0);
        EXPECT_EQ(r.word, 0u);
    }
}

// A pose whose spheres lag it until they are read: the pass sees a box
// that holds them (here far wider than their own), and they are placed
// only when made.
class LatePose : public Pose {
public:
    LatePose() : Pose(1) {}
    bool SpheresMade() const override { return made; }
    void MakeSpheres() const override {
        if (made) return;
        made = true;
        shape->Place(Vec3::zero, Matrix33::identity);
    }
    RiderShape* shape = nullptr;
    mutable bool made = false;
};

// Two bodies touch the rider's sphere equally deep, one on each side: the
// first tested keeps the record. With the spheres' own box the sweep meets
// the body before the rider in x order first; with a wider box standing in
// it meets the other first, and the waiting tests put them back in the
// sweep's order for the spheres' own box. A body whose box the spheres'
// own box does not meet is not tested.
TEST(RiderShape, ItsWaitingBodiesAreTestedInTheSweepsOrderForItsOwnBox) {
    CollisionWorld::Init();
    const std::vector<u8> data = AnimColl(1, {{0, 0, 0, 1.0f, 0}});
    SphereSetShape left, right, far;
    const Sphere leftSphere{Vec3(-1.5f, 0, 0), 1.0f}, rightSphere{Vec3(1.5f, 0, 0), 1.0f};
    const Sphere farSphere{Vec3(2.9f, 0, 0), 1.0f};
    ASSERT_TRUE(left.SetSpheres(&leftSphere, 1));
    ASSERT_TRUE(right.SetSpheres(&rightSphere, 1));
    ASSERT_TRUE(far.SetSpheres(&farSphere, 1));
    for (SphereSetShape* set : {&left, &right, &far}) set->Place(Vec3::zero, Matrix33::identity);
    int leftBody = 0, rightBody = 0, farBody = 0;

    // The record the exact order keeps: the left body (before the rider in
    // x order) then the right.
    Pose early(1);
    RiderShape exact(&early);
    ASSERT_TRUE(exact.ReadBytes(data.data(), data.size()));
    exact.Place(Vec3::zero, Matrix33::identity);
    exact.ClearContacts();
    RiderVsSpheres(&exact, left, 2, &leftBody);
    RiderVsSpheres(&exact, right, 2, &rightBody);
    ASSERT_EQ(exact.Records()[0].touching, 1);
    EXPECT_EQ(exact.Records()[0].depth, 0.5f);
    EXPECT_EQ(exact.Records()[0].object, &leftBody);

    LatePose late;
    RiderShape shape(&late);
    late.shape = &shape;
    ASSERT_TRUE(shape.ReadBytes(data.data(), data.size()));
    BBox wide;
    wide.min = Vec3(-10, -10, -10);
    wide.max = Vec3(10, 10, 10);
    shape.StandIn(wide);
    CollisionObject objects[4] = {{&shape, nullptr}, {&left, nullptr}, {&right, nullptr}, {&far, nullptr}};
    for (CollisionObject& o : objects) ASSERT_TRUE(CollisionWorld::AddBody(&o, false, false));
    // The sweep with the wide box: the rider last in x order meets the far
    // body, then the right, then the left.
    shape.ClearContacts();
    shape.WaitForBody(far);
    shape.WaitForSpheres(far, 2, &farBody);
    shape.WaitForBody(right);
    shape.WaitForSpheres(right, 2, &rightBody);
    shape.WaitForBody(left);
    shape.WaitForSpheres(left, 2, &leftBody);
    EXPECT_FALSE(late.made) << "nothing made before the records are read";
    const RiderContactRecord r = shape.Records()[0];
    EXPECT_TRUE(late.made);
    for (CollisionObject& o : objects) CollisionWorld::RemoveBody(&o);
    const RiderContactRecord& e = exact.Records()[0];
    EXPECT_EQ(r.touching, 1);
    EXPECT_EQ(r.object, e.object) << "the left body's record, as the exact order keeps";
    EXPECT_EQ(r.depth, e.depth);
    EXPECT_EQ(r.normal, e.normal);
    EXPECT_EQ(shape.contactCount, 1);
}

TEST(RiderShape, EmptyAndDamagedDataAreTold) {
    Pose pose(3);
    const struct {
        std::vector<u8> data;
        bool good;
        i32 spheres;
    } kCases[] = {
        {AnimColl(0, {}), true, 0},
        {AnimColl(1, {{0, 0, 0, 0.1f, 2}}), true, 1},
        {AnimColl(2, {{0, 0, 0, 0.1f, 2}}), false, 0},          // more than the data holds
        {AnimColl(0x40000000u, {{0, 0, 0, 0.1f, 2}}), false, 0},  // far more
        {AnimColl(1, {{0, 0, 0, 0.1f, 3}}), false, 0},          // a bone the skeleton lacks
        {AnimColl(1, {{0, 0, 0, 0.1f, -1}}), false, 0},
        {AnimColl(1, {{0, 0, 0, -0.5f, 0}}), false, 0},
        {{1, 0}, false, 0},
    };
    for (const auto& c : kCases) {
        RiderShape shape(&pose);
        EXPECT_EQ(shape.ReadBytes(c.data.data(), c.data.size()), c.good) << c.data.size();
        EXPECT_EQ(shape.count, c.spheres);
        EXPECT_EQ(shape.ScratchCount(), c.spheres + 2) << "two scratch records more than spheres";
    }
}

TEST(InstanceBody, TheKindIsTheSettingWhenMade) {
    TestSupport::TweakValuesGuard guard({"instance/"});
    EXPECT_EQ(InstanceRuntime::type.Get(), 8u);
    InstanceBody cone(i32(InstanceRuntime::type.Get()));
    EXPECT_EQ(cone.Kind(), 8);
    EXPECT_EQ(cone.StateSize(), 64u);
}

void CountHook(Contact*, void* argument) { *static_cast<int*>(argument) += 1; }

// One object hit by another of the kind: the lift it gets, and the hooks.
struct Hit {
    f32 lift = 0.0f;
    int hooks = 0;
};
Hit HitBy(i32 strikerKind, bool withMass) {
    Instances::ClearHooks();
    int calls = 0;
    Instances::AddHook(&CountHook, &calls);
    InstanceBody target(8), striker(strikerKind);
    if (!withMass) target.MakeStatic();
    Contact contact{};
    contact.owner = &target;
    contact.other = &striker;
    target.force = Vec3::zero;
    target.AddImpulseAtPoint(Vec3(0.5f, 0, 0), Vec3(0, 0.1f, 0), &contact);
    Instances::ClearHooks();
    return {target.force.y, calls};
}

TEST(InstanceBody, BikesAndLooseObjectsThrowItUpPlacedObjectsDoNot) {
    TestSupport::TweakValuesGuard guard({"instance/"});
    const struct {
        i32 kind;
        bool lifts;
    } kCases[] = {{2, true}, {8, true}, {3, false}, {7, false}, {9, true}};
    for (const auto& c : kCases) {
        const Hit hit = HitBy(c.kind, true);
        EXPECT_EQ(hit.lift > 0.0f, c.lifts) << c.kind;
        if (c.lifts) {
            EXPECT_EQ(hit.lift, 50.0f) << "min(0.5 x 100, 100)";
        }
        EXPECT_EQ(hit.hooks, 1);
    }
}

TEST(InstanceBody, AnObjectWithoutMassCallsNoHooks) {
    EXPECT_EQ(HitBy(2, false).hooks, 0);
    EXPECT_EQ(HitBy(2, true).hooks, 1);
}

}  // namespace rider_loose_test
