// Sphere sets against the track mesh: the contacts and their surface, the
// pair table's entry, resting and sleeping on a level road, a vertical tyre
// wall, and bodies dropped on our generated circuit.
#include <gtest/gtest.h>

#include <vector>

#include "physics/collision_world.h"
#include "physics/contact.h"
#include "physics/contact_pool.h"
#include "physics/pair_tests.h"
#include "physics/rigid_body.h"
#include "physics/sphere_set_shape.h"
#include "physics/surface_material.h"
#include "physics/tri_mesh_shape.h"
#include "tests/physics/track_test_helpers.h"
#include "tools/physics_scene/scene.h"
#include "tools/track_collision/circuit.h"
#include "tools/track_collision/collision_writer.h"

namespace sphere_set_track_test {

namespace SM = SurfaceMaterial;

struct Fixture {
    std::vector<CollisionTriangle> triangles = track_test::Grid(4, 1.0f, 0.0f, SM::kGrass | SM::kBumpGrass << 4);
    TriMeshShape mesh;
    RigidBody body;
    SphereSetShape set;
    Fixture() {
        mesh.Build(triangles.data(), i32(triangles.size()), 4);
        SM::BuildTables();
        ContactPool::SetCapacity(100);
        ContactPool::Reset();
        const Sphere s{Vec3::zero, 0.5f};
        set.SetSpheres(&s, 1);
        set.body = &body;
        body.friction = 0.5f;
        body.restitution = 0.5f;
    }
    ~Fixture() { ContactPool::SetCapacity(CollisionWorld::kContactCapacity); }
    void At(const Vec3& p) {
        ContactPool::Reset();
        body.ClearContactSummary();
        body.Reset(p, Matrix33::identity);
        set.Place(p, body.rotation);
    }
};

TEST(SphereSetVsTrack, ASunkSphereTouchesWithTheTrianglesSurface) {
    Fixture f;
    f.At(Vec3(1.25f, 0.4f, 1.5f));  // inside one triangle, 0.1 deep
    ASSERT_EQ(SphereSetVsTrack(&f.set, &f.mesh), 1);
    const Contact* c = f.body.contactHead;
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->other, nullptr);
    EXPECT_EQ(c->normal, Vec3(0, 1, 0));
    EXPECT_FLOAT_EQ(c->depth, 0.1f);
    EXPECT_EQ(c->lever, Vec3(0, -0.5f, 0));
    EXPECT_EQ(c->material, u32(SM::kGrass));
    EXPECT_FLOAT_EQ(c->friction, 0.6f * 0.5f);
    EXPECT_FLOAT_EQ(c->restitution, 0.4f * 0.5f);
    // The pair table holds the test.
    ContactPool::Reset();
    f.body.ClearContactSummary();
    EXPECT_EQ(CollisionWorld::CollidePair(&f.set, &f.mesh), 1);
}

TEST(SphereSetVsTrack, ClearOfTheSkinOrAlreadyThroughNoContact) {
    Fixture f;
    f.At(Vec3(1.25f, 0.54f, 1.5f));
    EXPECT_EQ(SphereSetVsTrack(&f.set, &f.mesh), 0);
    // Fell through: the previous centre well below the face.
    f.At(Vec3(1.25f, -0.6f, 1.5f));
    f.set.UpdateBounds(Vec3(1.25f, -0.2f, 1.5f), Matrix33::identity);
    EXPECT_EQ(SphereSetVsTrack(&f.set, &f.mesh), 0);
}

// A sphere resting exactly on a level face has its box's floor on the
// face's box, which a plain query does not reach; the test grows the box
// by the skin so that the contact holding it up stays.
TEST(SphereSetVsTrack, ASphereRestingExactlyOnALevelFaceKeepsItsContact) {
    Fixture f;
    f.At(Vec3(1.25f, 0.5f, 1.5f));
    ASSERT_EQ(f.set.bounds.min.y, 0.0f);
    EXPECT_EQ(SphereSetVsTrack(&f.set, &f.mesh), 1);
    EXPECT_EQ(f.body.contactHead->depth, 0.0f);
}

// A body that does not bounce (a bouncing one hops out of the skin in
// which a face holds it and never rests long enough to sleep).
PhysicsScene::Body* DropBody(PhysicsScene::Scene& scene, const std::vector<Sphere>& spheres, const Vec3& at) {
    PhysicsScene::BodyPlan plan;
    plan.spheres = spheres;
    plan.position = at;
    plan.damping = 1.0f;
    plan.restitution = 0.0f;
    return scene.Add(plan);
}

TEST(SphereSetVsTrack, ABodyDroppedOnALevelRoadComesToRestAndSleeps) {
    std::vector<CollisionTriangle> triangles = track_test::Grid(8, 2.0f);
    TriMeshShape mesh;
    ASSERT_TRUE(mesh.Build(triangles.data(), i32(triangles.size()), 10));
    PhysicsScene::Scene scene(&mesh);
    // Over the line between two triangles: a contact from each.
    PhysicsScene::Body* b = DropBody(scene, {{Vec3::zero, 0.3f}}, Vec3(5, 2, 5));
    ASSERT_NE(b, nullptr);
    scene.Step(240);
    EXPECT_TRUE(b->body.IsAsleep());
    EXPECT_NEAR(b->body.position.y, 0.3f, 0.03f);
}

TEST(SphereSetVsTrack, AVerticalTyreWallStopsASphere) {
    // A wall in the plane x = 2 facing -x, 2 high.
    CollisionTriangle wall[2];
    ASSERT_TRUE(wall[0].Build(Vec3(2, 0, 0), Vec3(2, 0, 4), Vec3(2, 2, 0)));
    ASSERT_TRUE(wall[1].Build(Vec3(2, 2, 0), Vec3(2, 0, 4), Vec3(2, 2, 4)));
    ASSERT_EQ(wall[0].face.normal, Vec3(-1, 0, 0));
    wall[0].flags = wall[1].flags = SM::kTyreWall;
    TriMeshShape mesh;
    ASSERT_TRUE(mesh.Build(wall, 2, 10));
    Fixture f;
    f.At(Vec3(1.4f, 1.0f, 1.0f));
    f.set.UpdateBounds(Vec3(1.6f, 1.0f, 1.0f), Matrix33::identity);
    ASSERT_EQ(SphereSetVsTrack(&f.set, &mesh), 1);
    const Contact* c = f.body.contactHead;
    EXPECT_EQ(c->normal, Vec3(-1, 0, 0));
    EXPECT_FLOAT_EQ(c->depth, 0.1f);
    EXPECT_EQ(c->material, u32(SM::kTyreWall));
    EXPECT_EQ(c->restitution, 0.0f);  // tyre walls do not bounce
}

TEST(SphereSetVsTrack, BodiesDroppedOnTheGeneratedCircuitRestOnItsSurfaces) {
    TrackGen::Circuit circuit = TrackGen::MakeTestring();
    std::vector<CollisionTriangle> triangles = TrackGen::CollisionTriangles(circuit.triangles);
    TriMeshShape mesh;
    ASSERT_TRUE(mesh.Build(triangles.data(), i32(triangles.size()), 10));
    PhysicsScene::Scene scene(&mesh);
    // On the road and on the outside grass of the start line, on the
    // inside pit lane half way down the main straight.
    const TrackGen::CentreSample& start = circuit.centreLine.front();
    const TrackGen::CentreSample& pit = circuit.centreLine[circuit.centreLine.size() / 6];
    struct Drop {
        Vec3 at;
        u32 material;
    };
    const Drop drops[] = {{start.position, SM::kTrack},
                          {start.position + start.inside * -10.0f, SM::kGrass},
                          {pit.position + pit.inside * 15.5f, SM::kPitlane}};
    std::vector<PhysicsScene::Body*> bodies;
    for (const Drop& d : drops) {
        bodies.push_back(DropBody(scene, {{Vec3(-0.3f, 0, 0), 0.25f}, {Vec3(0.3f, 0, 0), 0.25f}}, d.at + Vec3(0, 1.5f, 0)));
    }
    scene.Step(300);
    for (size_t i = 0; i < bodies.size(); ++i) {
        const RigidBody& body = bodies[i]->body;
        EXPECT_TRUE(body.IsAsleep()) << i;
        f32 fraction;
        const CollisionTriangle* under =
            mesh.Raycast(body.position + Vec3(0, 1, 0), body.position - Vec3(0, 2, 0), &fraction);
        ASSERT_NE(under, nullptr) << i;
        EXPECT_EQ(under->Material(), drops[i].material) << i;
        EXPECT_NEAR(body.position.y, drops[i].at.y + 0.25f, 0.04f) << i;
    }
}

}  // namespace sphere_set_track_test
