// Placing a bike: finding the ground, the grid placement on level and
// sloped roads, out of walls, and what happens where there is no ground.
#include <gtest/gtest.h>

#include <cmath>

#include "bike/bike_body.h"
#include "bike/bike_params.h"
#include "bike/bike_shape.h"
#include "physics/collision_world.h"
#include "tests/bike/bike_test_helpers.h"
#include "tests/physics/physics_test_helpers.h"
#include "tests/support/tweak_values_guard.h"

namespace bike_place_test {

namespace bp = BikeParams;
using bike_test::Ground;
using bike_test::TestBike;

class BikePlace : public ::testing::Test {
protected:
    void SetUp() override { bike_test::LoadGenerated(); }
    TestSupport::BikeParamsGuard snapshot_;
};

TEST_F(BikePlace, FindGroundReachesDownAndUpInWideningSteps) {
    Ground ground(bike_test::LevelSquare(10, 2.0f));
    const struct {
        f32 startY;
        bool found;
    } kCases[] = {{2.5f, true}, {3.9f, true}, {1.2f, true}, {-5.0f, true}, {50.0f, true}, {101.0f, true},
                  {103.0f, false}, {-99.0f, false}};
    for (const auto& c : kCases) {
        Vec3 p(1.0f, c.startY, 1.0f);
        EXPECT_EQ(Bike::FindGround(p), c.found) << c.startY;
        EXPECT_NEAR(p.y, c.found ? 2.0f : c.startY, 1e-4f) << c.startY;
        EXPECT_EQ(p.x, 1.0f);
    }
    Vec3 off(500.0f, 3.0f, 0.0f);  // beyond the road
    EXPECT_FALSE(Bike::FindGround(off));
}

TEST_F(BikePlace, TheGroundRayIgnoresSteepFacesAndRetriesBesideACrack) {
    // Two level halves with a crack of 4 mm along x = 0.
    std::vector<CollisionTriangle> faces;
    for (const f32 x0 : {-4.0f, 0.002f}) {
        const f32 x1 = x0 + 3.998f;
        CollisionTriangle t1, t2;
        t1.Build(Vec3(x0, 0, -4), Vec3(x0, 0, 4), Vec3(x1, 0, -4));
        t2.Build(Vec3(x1, 0, -4), Vec3(x0, 0, 4), Vec3(x1, 0, 4));
        t1.flags = t2.flags = 1;
        faces.push_back(t1);
        faces.push_back(t2);
    }
    {
        Ground ground(faces);
        f32 fraction = -1;
        EXPECT_TRUE(Bike::GroundRay(Vec3(1, 2, 0.5f), Vec3(1, -2, 0.5f), &fraction));
        EXPECT_NEAR(fraction, 0.5f, 1e-5f);
        EXPECT_EQ(ground.mesh.Raycast(Vec3(0, 2, 0.5f), Vec3(0, -2, 0.5f), &fraction), nullptr);
        EXPECT_TRUE(Bike::GroundRay(Vec3(0, 2, 0.5f), Vec3(0, -2, 0.5f), &fraction));
    }
    // A face too steep to stand on (its normal rises 0.05) is no ground.
    CollisionTriangle steep;
    steep.Build(Vec3(0.9f, 3, -3), Vec3(0.9f, 3, 3), Vec3(1.1f, -1, -3));
    ASSERT_LT(std::fabs(steep.face.normal.y), 0.1f);
    Ground wall({steep});
    f32 fraction = -1;
    EXPECT_NE(wall.mesh.Raycast(Vec3(1, 2, -1), Vec3(1, -2, -1), &fraction), nullptr);
    EXPECT_FALSE(Bike::GroundRay(Vec3(1, 2, -1), Vec3(1, -2, -1), &fraction));
}

TEST_F(BikePlace, OnALevelRoadBothWheelsTouchAndTheBikeStandsUpright) {
    CollisionWorld::Init();
    Ground ground(bike_test::LevelSquare(10, 1.0f));
    TestBike t;
    ASSERT_TRUE(t.Make());
    t.bike.startPosition = Vec3(0, 1.4f, 0);
    t.bike.startForward = Vec3(0.6f, 0, 0.8f);
    Bike::ResetState(&t.bike);
    BikeBody& b = t.Body();
    EXPECT_NEAR(b.position.y, 1.0f + bp::body.cofmY.value, 1e-4f);
    EXPECT_NEAR(b.rotation.Row(1).y, 1.0f, 1e-5f);
    EXPECT_NEAR(bike_test::Determinant(b.rotation), 1.0f, 1e-5f);
    EXPECT_NEAR(t.bike.forward.x, 0.6f, 1e-5f);
    EXPECT_NEAR(t.bike.up.y, 1.0f, 1e-5f);
    // Each wheel's tyre rests on the road: centre one outer radius above.
    for (int w = 0; w < 2; ++w) {
        EXPECT_NEAR(t.Shape().currentCentre[w].y - 1.0f, b.wheels[w].radius, 1e-4f) << w;
        EXPECT_EQ(t.Shape().previousCentre[w], t.Shape().currentCentre[w]);
    }
}

TEST_F(BikePlace, OnASlopeTheBikePitchesWithTheRoad) {
    CollisionWorld::Init();
    const f32 grade = 0.1f;
    Ground ground(bike_test::Slope(grade));
    TestBike t;
    ASSERT_TRUE(t.Make());
    t.bike.startPosition = Vec3(0, 1, 0);
    t.bike.startForward = Vec3(0, 0, 1);
    Bike::ResetState(&t.bike);
    const Vec3 up = t.Body().rotation.Row(1);
    Vec3 normal;
    Vec3::Normalize(normal, Vec3(0, 1, -grade));
    EXPECT_NEAR(Vec3::Dot(up, normal), 1.0f, 1e-5f);
    EXPECT_NEAR(t.bike.forward.y, grade / std::sqrt(1 + grade * grade), 1e-5f);
    EXPECT_NEAR(bike_test::Determinant(t.Body().rotation), 1.0f, 1e-5f);
}

TEST_F(BikePlace, ABikeStartedInAWallIsPushedOutOfIt) {
    CollisionWorld::Init();
    std::vector<CollisionTriangle> faces = bike_test::LevelSquare(10);
    // A wall along z at x = 0.3, facing -x (towards the bike's start).
    CollisionTriangle w1, w2;
    w1.Build(Vec3(0.3f, 0, -10), Vec3(0.3f, 0, 10), Vec3(0.3f, 3, -10));
    w2.Build(Vec3(0.3f, 3, -10), Vec3(0.3f, 0, 10), Vec3(0.3f, 3, 10));
    ASSERT_EQ(w1.face.normal, Vec3(-1, 0, 0));
    w1.flags = w2.flags = 9;
    faces.push_back(w1);
    faces.push_back(w2);
    Ground ground(faces);
    TestBike t;
    ASSERT_TRUE(t.Make());
    t.bike.startPosition = Vec3(0, 0.2f, 0);
    t.bike.startForward = Vec3(0, 0, 1);
    Bike::ResetState(&t.bike);
    // Clear of the wall by the body's largest probe below the bike's length.
    EXPECT_LT(t.Body().position.x, 0.3f - 1.0f);
    EXPECT_NEAR(t.Body().position.y, bp::body.cofmY.value, 1e-4f);
    EXPECT_EQ(t.Body().contactHead, nullptr);  // the probe's contacts are gone

    // However long a file makes the bike, the probe stops at 10 units.
    bike_test::Apply("bike/data/coll/length = 1000000\n");
    Bike::ResetState(&t.bike);
    EXPECT_LT(t.Body().position.x, 0.3f - 9.5f);
    EXPECT_GT(t.Body().position.x, 0.3f - 10.5f);
}

TEST_F(BikePlace, WithoutGroundTheResetIsTriedOnceThenThePlaceIsKept) {
    CollisionWorld::Init();
    Ground ground(bike_test::LevelSquare(10));
    TestBike t;
    ASSERT_TRUE(t.Make());
    t.bike.startPosition = Vec3(300, 5, 0);  // 300 m off the square
    t.bike.startForward = Vec3(0, 0, 1);
    physics_test::LogCapture log;
    Bike::ResetState(&t.bike);
    // Once the first placement failed, the reset ran its own placement, which
    // failed too and said so; nothing ran a third time.
    size_t lines = 0;
    for (size_t at = log.Text().find("finds no ground"); at != std::string::npos;
         at = log.Text().find("finds no ground", at + 1)) {
        ++lines;
    }
    EXPECT_EQ(lines, 1u) << log.Text();
    EXPECT_FALSE(Bike::PlaceOnGrid(&t.bike));
    // The bike keeps its place, level and facing its way.
    EXPECT_NEAR(t.Body().position.x, 300.0f, 1e-4f);
    EXPECT_NEAR(t.bike.forward.z, 1.0f, 1e-6f);
    EXPECT_NEAR(bike_test::Determinant(t.Body().rotation), 1.0f, 1e-5f);
}

TEST_F(BikePlace, WithoutATrackThePlacementFindsNothingAndStops) {
    CollisionWorld::Init();
    TestBike t;
    ASSERT_TRUE(t.Make());
    t.PlaceAt(Vec3(0, 1, 0));
    physics_test::LogCapture log;
    EXPECT_FALSE(Bike::PlaceOnGrid(&t.bike));
    EXPECT_NE(log.Text().find("bike 0 finds no ground"), std::string::npos);
}

}  // namespace bike_place_test
