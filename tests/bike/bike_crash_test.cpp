// The bike's integration and crashes: who never crashes, hard hits,
// overturning, sliding too long, a crashed bike's drag, a bike at rest,
// and the body's 364-byte state record.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "bike/bike_body.h"
#include "bike/bike_handling.h"
#include "physics/contact.h"
#include "physics/surface_material.h"
#include "race/state/entrant.h"
#include "tests/bike/riding_helpers.h"

namespace bike_crash_test {

using riding::Controls;
using riding::Road;

TEST(BikeCrash, EntrantsOfKindsTwoAndFourNeverCrash) {
    const struct {
        i32 kind;
        u32 crashes;
    } kCases[] = {{kEntrantLocalPlayer, 1},     {kEntrantNeverCrashes, 0}, {kEntrantComputer, 1},
                  {kEntrantComputerNoCrash, 0}, {kEntrantRemotePlayer, 1}};
    for (const auto& c : kCases) {
        Road road(c.kind);
        BikeBody& b = road.Body();
        b.TryCrash(BikeBody::kCrashRoll);
        EXPECT_EQ(b.crashed, c.crashes) << c.kind;
        if (c.crashes) {
            EXPECT_EQ(b.crashKind, BikeBody::kCrashRoll);
            EXPECT_EQ(b.gearbox.directionMode, Gearbox::kUncoupled);
        }
        b.ClearCrashedFlag(false);
        EXPECT_EQ(b.crashed, 0u);
    }
}

TEST(BikeCrash, AHardHitCrashesOnlyWhenItIsNotMostlyUpwards) {
    const f32 hard = std::sqrt(BikeBody::kHardHit);
    const struct {
        Vec3 impulse;
        u32 crashes;
    } kCases[] = {
        {Vec3(hard * 0.999f, 0, 0), 0},
        {Vec3(hard * 1.001f, 0, 0), 1},
        {Vec3(hard * 1.001f, 0.49f, 0), 1},
        {Vec3(hard * 1.001f, 0.5f, 0), 0},
    };
    for (const auto& c : kCases) {
        Road road;
        BikeBody& b = road.Body();
        // Full realism: every knock counts in full.
        for (f32& scale : b.realismScale) scale = 1.0f;
        b.hitLevel = 0.0f;
        b.AddImpulseAtPoint(c.impulse, Vec3(0, 0.2f, 0), nullptr);
        EXPECT_EQ(b.crashed, c.crashes) << c.impulse.x << " " << c.impulse.y;
        EXPECT_GT(b.hitLevel + f32(b.crashed), 0.0f);
        EXPECT_FLOAT_EQ(b.biggestImpulse, Vec3::Length(c.impulse));
    }
}

// One integration of a bike running on, its up axis tilted by degrees from
// the ground's normal.
BikeBody& Tilted(Road& road, f32 degrees) {
    BikeBody& b = road.Body();
    riding::SetLean(b, degrees);
    b.SetVelocities(Vec3(0, 0, 10), Vec3::zero);
    b.contactCount = 2;
    b.contactNormal = Vec3(0, 1, 0);
    b.localVelocity = Vec3(0, 0, 10);
    b.localAngularVelocity = Vec3::zero;
    b.sleepState = RigidBody::kAwake;
    b.groundTiltLevel = 0.0f;
    b.Integrate(1.0f / 120.0f);
    return b;
}

TEST(BikeCrash, OverturnedPastSeventyFiveDegreesFromTheGround) {
    {
        Road road;
        BikeBody& b = Tilted(road, 76.0f);
        EXPECT_EQ(b.crashed, 1u);
        EXPECT_EQ(b.crashKind, BikeBody::kCrashOverturned);
    }
    {
        Road road;
        BikeBody& b = Tilted(road, 74.0f);
        EXPECT_EQ(b.crashed, 0u);
        EXPECT_NEAR(b.groundTiltLevel, BikeBody::kOverturnCosine / std::cos(74.0f / BikeBody::kDegrees), 1e-3f);
    }
}

TEST(BikeCrash, SlidingForExactlyTheSlideTimeIsNotYetACrash) {
    Road road;
    BikeBody& b = road.Body();
    b.slideCrashTime = 0.5f;
    b.crashMaxSlideVel = 10.0f;
    const f32 dt = 0.125f;  // four of them make the slide time exactly
    int steps = 0;
    while (!b.crashed && steps < 10) {
        b.SetVelocities(Vec3(8, 0, 0), Vec3::zero);
        b.contactCount = 2;
        b.contactNormal = Vec3(0, 1, 0);
        b.localVelocity = Vec3(8, 0, 0);  // 8 m/s sideways: above 10 mph
        b.localAngularVelocity = Vec3::zero;
        b.sleepState = RigidBody::kAwake;
        b.Integrate(dt);
        ++steps;
        if (steps == 4) {
            EXPECT_EQ(b.slideTime, 0.5f);
            EXPECT_EQ(b.crashed, 0u);
        }
    }
    EXPECT_EQ(steps, 5);
    EXPECT_EQ(b.crashKind, BikeBody::kCrashFall);
}

TEST(BikeCrash, ACrashedBikeOnASurfaceWithoutDragStillFeelsSome) {
    TestSupport::TweakValuesGuard materials({"material/"});
    bike_test::Apply("material/Track/drag = 0\n");
    Road road;  // the world's tables are made with the setting
    BikeBody& b = road.Body();
    b.crashed = 1;
    b.ClearContactSummary();
    Contact contact{};
    contact.owner = &b;
    contact.normal = Vec3(0, 1, 0);
    contact.material = SurfaceMaterial::kTrack;  // drag 0 now
    contact.restitution = 0.5f;
    b.RigidBody::AddContact(&contact);
    b.SetVelocities(Vec3(0.5f, 0, 0), Vec3::zero);  // too slow to tumble
    b.force = b.torque = Vec3::zero;
    b.PrepareContacts(1.0f / 120.0f);
    const f32 drag = std::sqrt(0.1f) * 3.0f;
    EXPECT_NEAR(b.force.x, -drag, 1e-5f);
    EXPECT_EQ(contact.restitution, 0.0f);
}

// A fallen bike scraping through gravel at speed: the scrape's tumble
// torque, added after the spin is capped, once doubled the spin in each
// sub-step (3.2 here), and the next contact turned it into a throw upwards
// (3.8 m/s here; 4.6 m/s in a race, the bike flying half a metre high
// across the trap with no drag on it). The spin now stays within
// "bike/crash/angmom_max" after every step.
TEST(BikeCrash, AFallenBikeScrapingThroughGravelIsNotThrownUp) {
    Road gravel(kEntrantLocalPlayer, "", SurfaceMaterial::kGravel);
    ASSERT_TRUE(gravel.Made());
    BikeBody& b = gravel.Body();
    b.Crash(BikeBody::kCrashFall);
    riding::SetLean(b, 70.0f);
    b.SetVelocities(Vec3(-18.0f, 0.0f, 12.0f), Vec3::zero);
    f32 spin = 0.0f, rise = 0.0f;
    for (int step = 0; step < 90; ++step) {
        gravel.Step(Controls());
        spin = std::fmax(spin, Vec3::Length(b.angularMomentum));
        rise = std::fmax(rise, b.velocity.y);
    }
    std::printf("largest spin %.2f, fastest rise %.2f m/s, speed after 1.5 s %.2f m/s\n", spin, rise, b.speed);
    EXPECT_LE(spin, BikeHandling::crash.angmomMax.value + 1e-4f);
    EXPECT_LT(rise, 3.0f);
    EXPECT_LT(b.speed, 1.0f) << "stopped in the gravel";
}

// A bike that has come to rest, standing on its wheels or lying where it
// fell, is found at rest after every step, still touching the ground: its
// rest is judged again in each sub-step with the road under it, never
// broken by a sub-step without its ground.
TEST(BikeCrash, ABikeAtRestStaysAtRestOnTheGroundStepAfterStep) {
    // Upright, fallen on its side, and fallen a little past it.
    for (const f32 lean : {0.0f, 85.0f, 100.0f}) {
        const bool fallen = lean != 0.0f;
        Road road;
        ASSERT_TRUE(road.Made());
        BikeBody& b = road.Body();
        if (fallen) {
            b.Crash(BikeBody::kCrashFall);
            riding::SetLean(b, lean);
        }
        road.Ride(Controls(), 240);
        for (int step = 0; step < 10; ++step) {
            road.Step(Controls());
            EXPECT_TRUE(b.IsAsleep()) << "lean " << lean << ", step " << step;
            EXPECT_EQ(b.speed, 0.0f) << "lean " << lean << ", step " << step;
            const bool onTheGround = fallen ? b.RigidBody::contactCount > 0 : b.contactCount == 2;
            EXPECT_TRUE(onTheGround) << "lean " << lean << ", step " << step;
        }
        EXPECT_EQ(b.crashed, fallen ? 1u : 0u);
    }
}

TEST(BikeCrash, TheStateRecordIs364BytesAndLoadsIntoAnotherBike) {
    Road first;
    Controls go;
    go.throttle = 255;
    go.steer = 40;
    first.Ride(go, 90);
    BikeBody& a = first.Body();
    a.jitter = 0.25f;
    ASSERT_EQ(a.StateSize(), 364u);
    std::vector<u8> record(a.StateSize());
    a.SaveState(record.data());

    Road second;
    BikeBody& b = second.Body();
    ASSERT_TRUE(b.LoadState(record.data(), 0));
    std::vector<u8> again(b.StateSize());
    b.SaveState(again.data());
    EXPECT_EQ(record, again);
    EXPECT_EQ(b.leanAngle, a.leanAngle);
    EXPECT_EQ(b.contactForward, a.contactForward);
    EXPECT_EQ(b.jitter, 0.25f);
    EXPECT_EQ(b.wheels[1].spinAmount, a.wheels[1].spinAmount);

    // Damaged records are refused and change nothing.
    const struct {
        size_t at;
        u32 value;
    } kDamage[] = {{204, 0x7FC00000u}, {204 + 17 * 4, 2u}, {204 + 18 * 4, 9u}, {204 + 36 * 4, 99u}, {40, 0x7F800000u}};
    for (const auto& d : kDamage) {
        std::vector<u8> bad = record;
        std::memcpy(&bad[d.at], &d.value, 4);
        std::vector<u8> before(b.StateSize()), after(b.StateSize());
        b.SaveState(before.data());
        EXPECT_FALSE(b.LoadState(bad.data(), 0)) << d.at;
        b.SaveState(after.data());
        EXPECT_EQ(before, after) << d.at;
    }
}

}  // namespace bike_crash_test
