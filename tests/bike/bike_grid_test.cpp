// Bikes made from our generated parameters, placed on the grid of our
// generated test circuit: both wheels on the road, upright to it.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "bike/bike_body.h"
#include "bike/bike_pair_tests.h"
#include "bike/bike_shape.h"
#include "bike/wheel_contact.h"
#include "physics/contact_pool.h"
#include "physics/surface_material.h"
#include "tests/bike/bike_test_helpers.h"
#include "tests/support/tweak_values_guard.h"
#include "tools/bike_scene/bike_scene.h"
#include "tools/track_collision/circuit.h"
#include "tools/track_collision/collision_writer.h"

namespace bike_grid_test {

// Loads a generated parameter set for six bikes in turn, alternating testbike on even slots and
// sprint on odd ones, and lets ResetState settle each from half a unit above its grid slot. A
// second pass casts a ray down through each body to compare its up axis with the road's normal,
// then collides the shape with the track and checks that both wheels touch at almost no depth. The
// parameters are shared globals, so a bike is made and reset before the next set is loaded.
TEST(BikeGrid, GeneratedBikesStandOnTheTestCircuitsGrid) {
    TestSupport::BikeParamsGuard guard;
    const TrackGen::Circuit circuit = TrackGen::MakeTestring();
    bike_test::Ground ground(TrackGen::CollisionTriangles(circuit.triangles));
    SurfaceMaterial::BuildTables();
    std::vector<std::unique_ptr<bike_test::TestBike>> bikes;
    for (i32 i = 0; i < 6; ++i) {
        bike_test::LoadGenerated(i % 2 ? "sprint" : "testbike");
        auto t = std::make_unique<bike_test::TestBike>();
        t->bike.index = i;
        ASSERT_TRUE(t->Make());
        const BikeScene::Slot slot = BikeScene::GridSlot(circuit.centreLine, i);
        t->bike.startPosition = slot.position + Vec3(0, 0.5f, 0);
        t->bike.startForward = slot.forward;
        Bike::ResetState(&t->bike);
        bikes.push_back(std::move(t));
    }
    for (auto& t : bikes) {
        BikeBody& body = t->Body();
        // The ray runs from 2 above the body to 5 below it, and a miss must stop the test because
        // the face is dereferenced next.
        f32 fraction;
        const CollisionTriangle* road =
            ground.mesh.Raycast(body.position + Vec3(0, 2, 0), body.position - Vec3(0, 5, 0), &fraction);
        ASSERT_NE(road, nullptr);
        EXPECT_GT(Vec3::Dot(body.rotation.Row(1), road->face.normal), 0.99996f) << t->bike.index;  // half a degree
        ContactPool::Reset();
        WheelContactPool::Reset();
        body.ClearContactSummary();
        BikeVsTrack(&t->Shape(), &ground.mesh);
        for (const Wheel& wheel : body.wheels) {
            ASSERT_GE(wheel.contactCount, 1) << t->bike.index;
            EXPECT_EQ(wheel.contactHead->core.material, u32(SurfaceMaterial::kTrack)) << t->bike.index;
            EXPECT_LT(std::fabs(wheel.contactHead->core.depth), 0.01f);
        }
        // Unlinks this bike's contacts before the next turn resets the pools that hold them.
        body.ClearContactSummary();
    }
    ContactPool::Reset();
    WheelContactPool::Reset();
}

}  // namespace bike_grid_test
