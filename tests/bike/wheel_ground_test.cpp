// The bike wheel's ground, ridden over time: on our test circuit the road of
// the main straight held at speed with the suspension only ever pushing,
// the gravel trap's bumps breaking the tyres' contact, and a crashed bike
// lying over, sliding on wheels that have lost their grip; beside a low
// wall, the wall met side on pushing the bike back without ever holding a
// wheel up. Every contact is the collision world's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "bike/bike_body.h"
#include "bike/wheel_contact.h"
#include "physics/collision_world.h"
#include "physics/contact.h"
#include "physics/surface_material.h"
#include "race/state/race_clock.h"
#include "racers/bike.h"
#include "tests/bike/bike_test_helpers.h"
#include "tests/bike/riding_helpers.h"
#include "tests/support/tweak_values_guard.h"
#include "tools/track_collision/circuit.h"
#include "tools/track_collision/collision_writer.h"

namespace wheel_ground_test {

namespace SM = SurfaceMaterial;

constexpr f32 kSubStep = 1.0f / 120.0f;

class WheelGround : public ::testing::Test {
protected:
    void SetUp() override {
        RaceClock::frame = 0;
        RaceClock::phase = 5;
        bike_test::LoadGenerated();
        SM::BuildTables();
    }
    void TearDown() override {
        bike_.reset();
        ground_.reset();
        RaceClock::frame = 0;
        RaceClock::phase = 1;
    }

    // The world of the faces, and a bike in it.
    void Ride(std::vector<CollisionTriangle> faces) {
        ground_ = std::make_unique<bike_test::Ground>(std::move(faces));
        bike_ = std::make_unique<bike_test::TestBike>();
        ASSERT_TRUE(bike_->Make());
        Bike::SetPlayerControlled(&bike_->bike, false);
    }
    void RideTheTestCircuit() { Ride(TrackGen::CollisionTriangles(circuit_.triangles)); }

    // The centre line's sample nearest s metres from the start line.
    const TrackGen::CentreSample& SampleAt(f32 s) const {
        return *std::min_element(circuit_.centreLine.begin(), circuit_.centreLine.end(),
                                 [s](const auto& a, const auto& b) { return std::fabs(a.s - s) < std::fabs(b.s - s); });
    }
    // The bike at s, u metres towards the inside of the circuit, along the
    // track, moving at speed.
    void Place(f32 s, f32 u, f32 speed) {
        const TrackGen::CentreSample& c = SampleAt(s);
        const Vec3 forward(c.inside.z, 0.0f, -c.inside.x);
        bike_->PlaceAt(c.position + c.inside * u, forward);
        Body().SetVelocities(forward * speed, Vec3::zero);
    }
    BikeBody& Body() { return *bike_->bike.body; }

    // One race step with the throttle, as a race steps the bike.
    void Step(u8 throttle) {
        Bike& b = bike_->bike;
        b.previousThrottle = b.throttle;
        b.throttle = throttle;
        b.brakeLever = b.frontBrake = b.backBrake = 0;
        b.steer = 0;
        Bike::ApplyControls(&b);
        CollisionWorld::Step(1.0f / 60.0f);
        Bike::UpdateVisualMotion(&b);
        ++RaceClock::frame;
    }

    TestSupport::BikeParamsGuard snapshot_;
    TrackGen::Circuit circuit_ = TrackGen::MakeTestring();
    std::unique_ptr<bike_test::Ground> ground_;
    std::unique_ptr<bike_test::TestBike> bike_;
};

// Four seconds down the main straight from 30 m/s: both tyres hold the
// road, leaving it for a sub-step at most (the back wheel now and then
// rises past the tyre test's reach), the travel stays between its stops,
// and the suspension only ever pushes the bike up.
TEST_F(WheelGround, AtSpeedOnTheStraightTheWheelsHoldTheRoadAndOnlyPush) {
    RideTheTestCircuit();
    Place(30.0f, 0.0f, 30.0f);
    i32 held[2] = {}, steps = 0;
    f32 longestAir[2] = {};
    for (; steps < 240; ++steps) {
        Step(200);
        for (i32 w = 0; w < 2; ++w) {
            const Wheel& wheel = Body().wheels[w];
            EXPECT_GE(wheel.suspensionPosition, wheel.travelMin) << "wheel " << w << " step " << steps;
            EXPECT_LE(wheel.suspensionPosition, wheel.travelMax) << "wheel " << w << " step " << steps;
            longestAir[w] = std::max(longestAir[w], wheel.airTime);
            if (!wheel.inContact) continue;
            ++held[w];
            // The push handed to the body, negated (a free wheel's load is
            // its own spring's on its own mass), to the rounding of a wheel
            // that has only just touched.
            EXPECT_LE(wheel.load, 1e-6f) << "wheel " << w << " step " << steps;
            EXPECT_EQ(wheel.surface, u32(SM::kTrack)) << "wheel " << w << " step " << steps;
            EXPECT_GT(wheel.contactNormal.y, 0.999f);
        }
    }
    EXPECT_FALSE(Body().crashed);
    EXPECT_GT(Body().speed, 25.0f);
    for (i32 w = 0; w < 2; ++w) {
        EXPECT_GT(held[w], steps * 9 / 10) << "wheel " << w;
        EXPECT_LE(longestAir[w], kSubStep * 1.5f) << "wheel " << w;
    }
}

// Across the sweeper's gravel trap the surface's bumps now and then lift
// the ground above the tyre's foot by more than 3 cm: the contact is
// there, but it does not hold the wheel.
TEST_F(WheelGround, TheGravelsBumpsBreakTheTyresContact) {
    // The sweeper starts 397 m on; its gravel lies 13.5 to 27.5 m outside.
    RideTheTestCircuit();
    Place(450.0f, -20.5f, 18.0f);
    i32 broken = 0, onGravel = 0;
    for (i32 step = 0; step < 90; ++step) {
        Step(120);
        for (const Wheel& wheel : Body().wheels) {
            if (wheel.contactCount == 0 || wheel.contactHead->core.material != u32(SM::kGravel)) continue;
            ++onGravel;
            if (!wheel.inContact) ++broken;
            EXPECT_EQ(wheel.contactHead->core.bump, u32(SM::kBumpGravel));
        }
    }
    EXPECT_GT(onGravel, 100);
    EXPECT_GT(broken, 0) << "no bump lifted the gravel off a tyre";
    EXPECT_LT(broken, onGravel / 2);
}

// A level road with a low wall along z at x = 1, of the tyre walls'
// material: 40 cm, above the tyres' reach (about 36 cm) and below the
// frame's spheres, so that only the wheels meet it.
std::vector<CollisionTriangle> RoadWithALowWall() {
    std::vector<CollisionTriangle> faces = bike_test::LevelSquare(60, 0.0f, SM::kTrack);
    const f32 h = 0.40f;
    // Each face built with its front towards the road (-x).
    auto add = [&faces](const Vec3& p0, const Vec3& p1, const Vec3& p2) {
        CollisionTriangle t;
        t.Build(p0, p1, p2);
        if (t.face.normal.x > 0.0f) t.Build(p0, p2, p1);
        t.flags = SM::kTyreWall;
        faces.push_back(t);
    };
    for (f32 z = -110.0f; z < 110.0f; z += 4.0f) {
        const Vec3 a(1, 0, z), b(1, 0, z + 4), c(1, h, z), d(1, h, z + 4);
        add(a, c, b);
        add(c, d, b);
    }
    return faces;
}

// Running into a low wall at a shallow angle: its contacts lie nearly along
// the wheels' axles, so they never hold a wheel up (the wheels stand on the
// road); each closing one pushes the bike back, and no wheel goes through.
TEST_F(WheelGround, AWallMetSideOnPushesTheWheelsBackAndNeverHoldsThem) {
    Ride(RoadWithALowWall());
    // Half a metre from the wall, turned 5 degrees towards it.
    const f32 a = 5.0f / BikeBody::kDegrees;
    bike_->PlaceAt(Vec3(0.5f, 0, -60), Vec3(std::sin(a), 0, std::cos(a)));
    Body().SetVelocities(bike_->bike.forward * 8.0f, Vec3::zero);
    i32 wallHits = 0, pushes = 0;
    for (i32 step = 0; step < 90; ++step) {
        Step(60);
        for (const Wheel& wheel : Body().wheels) {
            if (wheel.inContact) {
                EXPECT_GT(wheel.contactNormal.y, 0.9f) << "held up by the wall at step " << step;
            }
            for (const WheelContact* k = wheel.contactHead; k; k = k->next) {
                if (k->core.material != u32(SM::kTyreWall)) continue;
                ++wallHits;
                if (k->core.normalImpulse > 0.0f) ++pushes;
            }
            EXPECT_LT(wheel.centre.x, 1.0f) << "through the wall at step " << step;
        }
    }
    EXPECT_GT(wallHits, 0);
    EXPECT_GT(pushes, 0);
}

// A crashed bike that lies over past about 14.5 degrees slides on its
// wheels without grip: its wheels' contacts, handed to the body to solve,
// carry no friction (its frame's scrape still stops it).
TEST_F(WheelGround, ACrashedBikeLyingOverSlidesOnItsWheelsWithoutGrip) {
    RideTheTestCircuit();
    Place(60.0f, 0.0f, 0.0f);
    for (i32 step = 0; step < 20; ++step) Step(0);
    riding::SetLean(Body(), 30.0f);
    Body().SetVelocities(bike_->bike.forward * 12.0f, Vec3::zero);
    Body().Crash(BikeBody::kCrashFall);
    i32 lyingSteps = 0;
    for (i32 step = 0; step < 40; ++step) {
        Step(0);
        const f32 tilt = std::fabs(Body().rotation.Row(0).y);
        if (tilt < 0.3f) continue;
        for (const Wheel& wheel : Body().wheels) {
            for (const WheelContact* k = wheel.contactHead; k; k = k->next) {
                ++lyingSteps;
                EXPECT_EQ(k->core.friction, 0.0f) << "step " << step;
            }
        }
    }
    EXPECT_GT(lyingSteps, 0);
    EXPECT_TRUE(Body().crashed);
}

}  // namespace wheel_ground_test
