// The chase cameras and the rear view: where they sit at a standstill, the
// field of view with speed, the skid follow at lock and spin, the fall
// view, and the on-bike views' random switching.
#include <gtest/gtest.h>

#include <cmath>

#include "bike/bike_body.h"
#include "core/maths/random.h"
#include "core/tweak/tweak_kinds.h"
#include "core/tweak/tweak_var.h"
#include "race/state/entrant.h"
#include "tests/race/camera_fixture.h"

namespace chase_camera_test {

using camera_test::CameraTest;
using camera_test::Distance;
using camera_test::Place;

// A bike with a body of the default parameters, whose wheels' lock and spin
// a test sets, standing at the origin facing z.
struct BodiedBike {
    // Members are built in declaration order, so the bike already exists when the body takes its
    // address. The links made in the constructor point into this same object, so use it where it
    // was built; a copy would still point at the original.
    Entrant entrant;
    Bike bike;
    BikeBody body{&bike};
    BodiedBike() {
        bike.entrant = &entrant;
        bike.body = &body;
        Place(bike, Vec3(0, 0, 0));
    }
};

// The bike rides on at its velocity for steps, its camera following.
void RideOn(Bike& bike, Camera& camera, i32 steps) {
    // Velocity is added whole, so it is distance per step, not per second. The bike moves first,
    // so the camera follows the new position.
    for (i32 step = 0; step < steps; ++step) {
        bike.position = bike.position + bike.velocity;
        camera.Update(false);
    }
}

// The path must name a tweak of the matching kind: the cast is unchecked and the result is used at
// once.
void SetInt(const char* path, i32 v) { static_cast<TweakInt*>(TweakRegistry::Find(path))->Set(v); }
void SetBool(const char* path, bool v) { static_cast<TweakBool*>(TweakRegistry::Find(path))->Set(v); }

TEST_F(CameraTest, AtAStandstillTheChaseCamerasSitBehindAndAbove) {
    // Distances are from the bike's middle, so 3.5 behind means 4.9 behind the bike's own
    // position. Heights are from that position.
    const struct {
        i32 kind;
        f32 behind, above;
    } cases[] = {{0, 3.5f, 1.25f}, {1, 3.5f, 1.25f}, {2, 4.9f, 2.27f}};
    for (const auto& c : cases) {
        Bike bike;
        Place(bike, Vec3(10, 2, 20), Vec3(1, 0, 1));
        Camera camera(0, &bike);
        camera.kind = c.kind;
        for (i32 step = 0; step < 30; ++step) camera.Update(false);
        // Measured from the middle of the bike, 1.4 behind its front wheel.
        const Vec3 middle = bike.position - bike.forward * 1.4f;
        // Points from the camera to the middle, so its part along forward is positive when the
        // camera is behind. The flat length must equal the same figure, which leaves no room for a
        // sideways offset.
        const Vec3 back = middle - camera.position;
        SCOPED_TRACE(testing::Message() << "chase " << c.kind + 1);
        EXPECT_NEAR(Vec3::Dot(back, bike.forward), c.behind, 1e-4f);
        EXPECT_NEAR(camera.position.y - bike.position.y, c.above, 1e-4f);
        EXPECT_NEAR(Vec3::Length(Vec3(back.x, 0, back.z)), c.behind, 1e-4f) << "straight behind";
        EXPECT_FLOAT_EQ(camera.fov, 1.15f);
        EXPECT_EQ(camera.mode, 0);
        EXPECT_GT(Vec3::Dot(camera.forward, bike.forward), 0.9f) << "looking along the bike";
    }
}

TEST_F(CameraTest, TheChaseFieldOfViewWidensWithSpeedButNeverPast2Point9) {
    Bike bike;
    Camera camera(0, &bike);
    Camera other(1, &bike);
    for (bool split : {false, true}) {
        UseCameras(split ? std::initializer_list<Camera*>{&camera, &other} : std::initializer_list<Camera*>{&camera});
        SavedSettings::game.record.splitOrientation = 1;  // side by side widens the view
        // Starts afresh for each layout, since widths are compared only within one layout.
        f32 previous = 0.0f;
        for (f32 speed : {0.0f, 0.5f, 0.7f, 1.0f, 1.4f, 2.0f, 5.0f, 50.0f}) {
            Place(bike, Vec3(0, 0, 0), Vec3(0, 0, 1), Vec3(0, 0, speed));
            // Each speed puts the bike back at the origin, though at speed 5 the last run ended
            // 1000 away. The snap keeps that jump out of the measurement.
            camera.snap = 1;
            for (i32 step = 0; step < 200; ++step) {
                bike.position = bike.position + bike.velocity;
                camera.Update(false);
                // Checked on every step, so an overshoot while the view is still settling fails
                // too.
                ASSERT_LE(camera.fov, 2.9f) << speed;
            }
            EXPECT_GE(camera.fov, previous) << "wider with speed, " << speed;
            previous = camera.fov;
            if (!split && speed == 1.0f) {
                // Here x is 0.4 * 1.3 = 0.52, which gives about 1.565. With x at 0 the curve gives
                // 1.15, the standstill width, and as x grows it nears 2.9 without passing it.
                const f32 x = (1.0f - 0.6f) * 1.3f;
                EXPECT_NEAR(camera.fov, 2.9f - 1.75f * std::exp(-x * x), 1e-3f);
            }
        }
    }
}

TEST_F(CameraTest, TheSkidFollowLoosensAtLockAndSpin) {
    BodiedBike bodied;
    Bike& bike = bodied.bike;
    BikeBody& body = bodied.body;
    // The expected values fit a straight fall from 0.5 to 0.1, complete at a lock of 0.5 or a spin
    // of 0.05: half of either gives 0.3, and more goes no lower. A power slide alone gives 0.1.
    const struct {
        const char* what;
        f32 frontLock, rearLock, spin;
        u32 slide;
        f32 follow;
    } cases[] = {
        {"gripping", 0, 0, 0, 0, 0.5f},
        {"half locked front", 0.25f, 0, 0, 0, 0.3f},
        {"rear locked", 0, 0.6f, 0, 0, 0.1f},
        {"a little spin", 0, 0, 0.025f, 0, 0.3f},
        {"spinning", 0, 0, 0.5f, 0, 0.1f},
        {"power slide", 0, 0, 0, 1, 0.1f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        body.wheels[0].lockAmount = c.frontLock;
        body.wheels[1].lockAmount = c.rearLock;
        body.wheels[1].spinAmount = c.spin;
        body.powerSliding = c.slide;
        // A new camera for each case, so its first update takes the follow value directly instead
        // of easing from the case before.
        Camera camera(0, &bike);
        camera.Update(false);
        EXPECT_NEAR(camera.chase.follow, c.follow, 1e-5f) << "a snap takes it at once";
        // From the gripping value it falls fast and recovers slowly.
        camera.chase.follow = 0.5f;
        // One step covers 5% of the gap on the way down: towards 0.1, the value goes from 0.5 to
        // 0.48.
        camera.Update(false);
        EXPECT_NEAR(camera.chase.follow, 0.5f + (c.follow - 0.5f) * 0.05f, 1e-5f);
        camera.chase.follow = c.follow;
        // With the wheels released the target is 0.5 again, and a step covers only 0.5% of the
        // gap: 0.1 becomes 0.102.
        body.wheels[0].lockAmount = body.wheels[1].lockAmount = body.wheels[1].spinAmount = 0;
        body.powerSliding = 0;
        camera.Update(false);
        EXPECT_NEAR(camera.chase.follow, c.follow + (0.5f - c.follow) * 0.005f, 1e-5f);
    }
}

TEST_F(CameraTest, ASlidingBikeTurnsAcrossThePicture) {
    // The bike turns 40 degrees at once; the gripping camera swings round
    // with it much further than the sliding one.
    f32 turned[2];
    for (i32 sliding = 0; sliding < 2; ++sliding) {
        BodiedBike bodied;
        Bike& bike = bodied.bike;
        Camera camera(0, &bike);
        camera.Update(false);
        // Set by hand because easing there would take many steps. The slide flag below keeps the
        // target at 0.1, so the value stays put.
        camera.chase.follow = sliding ? 0.1f : 0.5f;
        bodied.body.powerSliding = u32(sliding);
        const f32 a = 40.0f * 3.14159265f / 180.0f;
        bike.forward = Vec3(std::sin(a), 0, std::cos(a));
        for (i32 step = 0; step < 3; ++step) camera.Update(false);
        const Vec3 fromBike = camera.position - bike.position;
        // The negated offset points from the camera to the bike, so the angle is 0 for a camera
        // still behind the old heading and 40 for one fully swung round. Closing 0.5 or 0.1 of the
        // gap in each of three steps would give about 35 or 11 degrees, inside the limits below.
        turned[sliding] = std::atan2(-fromBike.x, -fromBike.z) * 180.0f / 3.14159265f;
    }
    EXPECT_GT(turned[0], 30.0f);
    EXPECT_LT(turned[1], 20.0f);
    EXPECT_GT(turned[1], 5.0f);
}

TEST_F(CameraTest, AfterAFallTheChaseCameraWatchesFromLowDown) {
    Bike bike;
    Place(bike, Vec3(0, 0, 0), Vec3(0, 0, 1), Vec3(0, 0, 0.8f));
    Camera camera(0, &bike);
    RideOn(bike, camera, 20);
    // Taken after the ride in, so only the updates during the fall are held against it.
    const u64 simulation = Random::global.state;
    bike.velocity = Vec3();
    for (i32 count = 1; count <= 150; ++count) {
        bike.crashCount = count;
        camera.Update(false);
        ASSERT_EQ(camera.mode, 1) << "watching a fall";
    }
    EXPECT_EQ(Random::global.state, simulation) << "the camera's choices come from its own numbers";
    // The bike stopped at z = 16 after 20 steps of 0.8, so the pivot is at height 0.5 and z =
    // 15.3.
    const Vec3 pivot = bike.position + Vec3(0, 0.5f, 0) + bike.forward * -0.7f;
    const Vec3 flat = camera.position - pivot;
    EXPECT_NEAR(Vec3::Length(Vec3(flat.x, 0, flat.z)), 3.0f, 0.05f) << "crash_front from the pivot";
    // The camera picks one of two heights itself, so the test reads the choice and expects the
    // height that goes with it.
    const f32 wantY = camera.chase.dropLift ? 1.25f : 0.3f;
    EXPECT_NEAR(camera.position.y, wantY, 0.05f);
    EXPECT_NEAR(Vec3::Length(camera.chase.lookPoint - (pivot + Vec3(0, 0.4f, 0))), 0.0f, 0.05f);
    bike.crashCount = 0;
    camera.Update(false);
    EXPECT_EQ(camera.mode, 0);
}

// A bike that falls at speed slides on: the view stays on it. Its look
// point once trailed the sliding bike at the crash rate and fell behind the
// eye within a second, turning the view to the sky or the ground.
TEST_F(CameraTest, AFallenBikeSlidingOnStaysInFrontOfTheChaseCamera) {
    Bike bike;
    Place(bike, Vec3(0, 0, 0), Vec3(0, 0, 1), Vec3(0, 0, 0.45f));
    Camera camera(0, &bike);
    RideOn(bike, camera, 60);
    for (i32 count = 1; count <= 120; ++count) {
        bike.crashCount = count;
        // Over 120 steps the speed drops from 0.45 to about 0.135 while the bike slides some 31
        // units, far enough for a lagging look point to show.
        bike.velocity = bike.velocity * 0.99f;
        RideOn(bike, camera, 1);
        Vec3 toBike;
        Vec3::Normalize(toBike, bike.position - camera.position);
        // Rounding can push the dot product just above 1, where acos gives NaN. The angle is in
        // radians, like the field of view it is compared with.
        const f32 off = std::acos(std::fmin(1.0f, Vec3::Dot(toBike, camera.forward)));
        ASSERT_LT(off, camera.fov * 0.5f) << "the bike out of the picture at crash count " << count;
    }
}

TEST_F(CameraTest, TheRearViewLooksBackAndKeepsItsBearingAfterAFall) {
    Bike bike;
    Place(bike, Vec3(5, 1, 5), Vec3(0, 0, 1));
    Camera camera(0, &bike);
    camera.kind = Camera::kRear;
    camera.Update(false);
    // Two above the bike and two ahead of it, looking back and slightly down.
    EXPECT_TRUE(Vec3::NearlyEqual(camera.position, Vec3(5, 3, 7)));
    const Vec3 back = Vec3(0, -0.4f, -1) * (1.0f / Vec3::Length(Vec3(0, -0.4f, -1)));
    EXPECT_TRUE(Vec3::NearlyEqual(camera.forward, back));
    EXPECT_FLOAT_EQ(camera.fov, 1.15f);

    bike.crashCount = 5;
    // Must be read before the updates below, which move the camera: its distance grows from about
    // 2.83 to 4 along this same line.
    const Vec3 bearing = (camera.position - bike.position) * (1.0f / Distance(camera.position, bike.position));
    for (i32 step = 0; step < 5; ++step) camera.Update(false);
    const Vec3 now = (camera.position - bike.position) * (1.0f / Distance(camera.position, bike.position));
    EXPECT_TRUE(Vec3::NearlyEqual(now, bearing)) << "the same bearing";
    EXPECT_NEAR(Distance(camera.position, bike.position), 4.0f, 1e-4f);
    EXPECT_TRUE(Vec3::NearlyEqual(camera.forward, -bearing)) << "watching the bike";
    EXPECT_EQ(camera.up, Vec3(0, 1, 0));
}

TEST_F(CameraTest, OnBikeViewsSwitchAtRandomEverySwitchTime) {
    Bike bike;
    Place(bike, Vec3(0, 0, 0));
    Camera camera(0, &bike);
    camera.kind = Camera::kOnBike3;
    SetBool("camera/bikecam/random_switch", true);
    // 119 and 121 sit either side of a multiple of 120, so a switch on a neighbouring frame would
    // be caught.
    for (i32 frame : {119, 120, 121, 240}) {
        RaceClock::frame = frame;
        // -1 stands for no request, so any other value after the update was put there by the
        // camera.
        camera.requestedKind = -1;
        camera.Update(false);
        if (frame % 120 == 0) {
            const i32 k = camera.requestedKind;
            EXPECT_TRUE((k >= 11 && k <= 16) || k == 5) << k;
        } else {
            EXPECT_EQ(camera.requestedKind, -1) << frame;
        }
        camera.requestedKind = -1;
    }
    // Without the switch only a finished rider's views change, and not in a replay.
    SetBool("camera/bikecam/random_switch", false);
    // A multiple of 120, kept for the three updates below, so the frame never explains a missing
    // switch.
    RaceClock::frame = 360;
    camera.Update(false);
    EXPECT_EQ(camera.requestedKind, -1);
    bike.lapLimit = 2;
    // Lap 3 with a limit of 2 makes the rider a finished one.
    bike.lapCounter = 3;
    camera.Update(false);
    EXPECT_NE(camera.requestedKind, -1);
    camera.requestedKind = -1;
    Game::flags = 0x10;
    camera.Update(false);
    EXPECT_EQ(camera.requestedKind, -1);
}

// A switch time of 0 took the race frame modulo 0.
TEST_F(CameraTest, ASwitchTimeOfZeroNeverSwitches) {
    Bike bike;
    Place(bike, Vec3(0, 0, 0));
    Camera camera(0, &bike);
    camera.kind = Camera::kOnBike1;
    SetBool("camera/bikecam/random_switch", true);
    SetInt("camera/bikecam/switch_time", 0);
    // Covers a negative frame, zero, and 120, which does switch under the time used in the test
    // above. The request is never reset here, so one switch would fail every later frame too.
    for (i32 frame : {-5, 0, 1, 120}) {
        RaceClock::frame = frame;
        camera.Update(false);
        EXPECT_EQ(camera.requestedKind, -1) << frame;
    }
}

}  // namespace chase_camera_test
