// The cockpit and wheel cameras: no steering sway at a standstill, the
// wheelie lift only nose-up, the split field of view only with two
// cameras, and the wheel cameras fixed to the bike's frame.
#include <gtest/gtest.h>

#include <cmath>

#include "core/tweak/tweak_kinds.h"
#include "core/tweak/tweak_var.h"
#include "tests/race/camera_fixture.h"

namespace cockpit_wheel_camera_test {

using camera_test::CameraTest;
using camera_test::Place;

// The cockpit 1 eye in the frame of a level bike at the origin facing z.
const Vec3 kEye(0.0f, 1.1718f, -0.6037f);

// Each case builds a new bike and camera, so no smoothing carries over, and compares one update's
// eye with kEye plus the offset. Speed 0.75 counts as full: 0.375 with steer 25 gives a factor of
// 0.5 * 25 / 127, about 0.098. The sideways sway is linear in it (-0.5632 * 0.098, about -0.055)
// and stops at -0.075, while the drop goes with its square.
TEST_F(CameraTest, CockpitSwayComesWithSpeedAndTheRidersWeight) {
    const struct {
        const char* what;
        f32 speed;  // a step
        i8 steer, rider;
        Vec3 offset;
    } cases[] = {
        {"standing, full steering: no sway", 0.0f, 127, 0, {0, 0, 0}},
        {"at speed, full steering: clamped", 0.75f, 127, 0, {-0.075f, -0.0399f, 0}},
        {"half speed, a little steering", 0.375f, 25, 0, {-0.5632f * 0.5f * 25 / 127, -0.0399f * (0.5f * 25 / 127) * (0.5f * 25 / 127), 0}},
        {"standing, leaning forward", 0.0f, 0, 127, {0, -0.025f, 0.05f}},
        {"standing, leaning back", 0.0f, 0, -127, {0, 0.025f, -0.05f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Bike bike;
        Place(bike, Vec3(0, 0, 0), Vec3(0, 0, 1), Vec3(0, 0, c.speed));
        bike.steer = c.steer;
        bike.riderPosition = c.rider;
        Camera camera(0, &bike);
        camera.kind = Camera::kCockpit1;
        camera.Update(false);
        const Vec3 want = kEye + c.offset;
        // The camera's eye is the bike's frame point; the snap's second pass
        // runs a step on from the first at the bike's speed.
        EXPECT_NEAR(camera.position.x, want.x, 1e-4f);
        EXPECT_NEAR(camera.position.y, want.y, 1e-4f);
        EXPECT_NEAR(camera.position.z, want.z, 1e-4f);
    }
}

TEST_F(CameraTest, WithoutMoveWithRiderTheEyeStaysPut) {
    // Find returns the base type and the cast is unchecked, so the name must stay that of a bool
    // variable.
    static_cast<TweakBool*>(TweakRegistry::Find("camera/cockpit/1/move_with_rider"))->Set(false);
    Bike bike;
    Place(bike, Vec3(0, 0, 0), Vec3(0, 0, 1), Vec3(0, 0, 1.0f));
    bike.steer = 127;
    bike.riderPosition = -90;
    Camera camera(0, &bike);
    camera.kind = Camera::kCockpit1;
    // Speed, steering and the rider's weight would each move the eye here. Ten updates also give a
    // smoothed sway time to show.
    for (i32 step = 0; step < 10; ++step) camera.Update(false);
    EXPECT_TRUE(Vec3::NearlyEqual(camera.position, kEye));
}

TEST_F(CameraTest, TheWheelieLiftsOnlyNoseUp) {
    const struct {
        f32 pitch;  // radians, nose up positive
        bool lifted;
    } cases[] = {{0.0f, false}, {0.2f, true}, {0.5f, true}, {-0.2f, false}, {-0.5f, false}};
    for (const auto& c : cases) {
        Bike bike;
        const Vec3 forward(0, std::sin(c.pitch), std::cos(c.pitch));
        Place(bike, Vec3(0, 0, 0));
        bike.forward = forward;
        // Up is forward turned a quarter circle in the same plane, so the two stay perpendicular
        // at each pitch. Place has set a level frame, which these two lines replace.
        bike.up = Vec3(0, std::cos(c.pitch), -std::sin(c.pitch));
        Camera camera(0, &bike);
        camera.kind = Camera::kCockpit1;
        camera.Update(false);
        // Where the eye would be if it were rigidly fixed to the pitched bike; kEye.x is zero, so
        // the right axis adds nothing. Height above this point is the wheelie lift: at pitch 0.2
        // it is 0.7 * sin(0.2), about 0.139.
        const Vec3 frame = bike.up * kEye.y + bike.forward * kEye.z;
        const f32 lift = camera.position.y - frame.y;
        if (c.lifted) {
            EXPECT_NEAR(lift, 0.7f * std::sin(c.pitch), 1e-4f) << c.pitch;
        } else {
            EXPECT_NEAR(lift, 0.0f, 1e-5f) << c.pitch;
        }
        // Nose up, the view turns towards the ground ahead.
        if (c.pitch > 0) {
            EXPECT_LT(camera.forward.y, forward.y);
        }
    }
}

TEST_F(CameraTest, TheCockpitSplitFieldOfViewOnlyWithTwoCameras) {
    Bike bike;
    Place(bike, Vec3(0, 0, 0));
    // The four cameras outlive the single cases, so state from one case is still there in the
    // next.
    Camera cameras[4] = {Camera(0, &bike), Camera(1, &bike), Camera(2, &bike), Camera(3, &bike)};
    const struct {
        i32 count, split;
        f32 fov;
    } cases[] = {{1, 0, 1.25f}, {2, 0, 1.05f}, {2, 1, 1.25f}, {3, 0, 1.25f}, {4, 1, 1.25f}};
    for (const auto& c : cases) {
        SavedSettings::game.record.splitOrientation = c.split;
        Cameras::activeCount = c.count;
        for (i32 i = 0; i < 4; ++i) Cameras::active[i] = i < c.count ? &cameras[i] : nullptr;
        Camera& camera = cameras[0];
        camera.kind = Camera::kCockpit1;
        // The field of view is smoothed from update to update. The snap makes it jump to the new
        // case's value instead of blending with the last one.
        camera.snap = 1;
        camera.Update(false);
        EXPECT_FLOAT_EQ(camera.fov, c.fov) << c.count << " cameras, split " << c.split;
    }
    // The active table points at cameras local to this test, so it must be emptied before they go
    // out of scope.
    for (Camera*& c : Cameras::active) c = nullptr;
    Cameras::activeCount = 0;
}

TEST_F(CameraTest, TheCockpitWidensWithSpeed) {
    Bike bike;
    Place(bike, Vec3(0, 0, 0), Vec3(0, 0, 1), Vec3(0, 0, 1.3f));
    Camera camera(0, &bike);
    camera.kind = Camera::kCockpit2;
    camera.Update(false);
    // A speed of 1.3 enters the formula as 1.2, which widens the view by 0.6 squared, 0.36, to
    // 1.71.
    EXPECT_NEAR(camera.fov, 1.35f + (0.5f * 1.2f) * (0.5f * 1.2f), 1e-5f);
    bike.velocity = Vec3();
    camera.Update(false);
    // At rest the target is 1.35 again, but one update covers 0.3 of the way there: 0.405 + 1.197
    // = 1.602.
    EXPECT_NEAR(camera.fov, 0.3f * 1.35f + 0.7f * (1.35f + 0.36f), 1e-5f) << "smoothed";
}

TEST_F(CameraTest, TheWheelCamerasAreFixedToTheBike) {
    Bike bike;
    const Vec3 forward = Vec3(0.3f, 0.1f, 0.9f) * (1.0f / Vec3::Length(Vec3(0.3f, 0.1f, 0.9f)));
    Place(bike, Vec3(4, 1, -2));
    bike.forward = forward;
    // This up is a unit vector but not quite perpendicular to forward (their dot product is
    // slightly above zero). The exact comparison of camera.up below therefore also fails if the
    // camera squares up its axes.
    bike.up = Vec3(-0.3f, 0.95f, 0.0f) * (1.0f / Vec3::Length(Vec3(-0.3f, 0.95f, 0.0f)));
    for (i32 kind : {Camera::kFrontWheel, Camera::kRearWheel}) {
        Camera camera(0, &bike);
        camera.kind = kind;
        camera.Update(false);
        const Vec3 snapped = camera.position;
        camera.Update(false);
        // The second update is an ordinary one with the bike unmoved. Exact equality means that no
        // smoothing or drift takes part.
        EXPECT_EQ(camera.position, snapped) << "a snap changes nothing";
        const bool rear = kind == Camera::kRearWheel;
        // Both eyes sit 0.5 up along the bike's own up axis, not the world's; the rear one is also
        // 1.5 back along its forward.
        const Vec3 want = bike.position + bike.up * 0.5f + bike.forward * (rear ? -1.5f : 0.0f);
        EXPECT_TRUE(Vec3::NearlyEqual(camera.position, want));
        EXPECT_EQ(camera.up, bike.up) << "the horizon leans with the bike";
        EXPECT_FLOAT_EQ(camera.fov, 1.15f);
        if (rear) {
            EXPECT_EQ(camera.forward.x, -forward.x) << "exactly minus the bike's forward";
            EXPECT_EQ(camera.forward.y, -forward.y);
            EXPECT_EQ(camera.forward.z, -forward.z);
        } else {
            EXPECT_EQ(camera.forward, forward);
        }
    }
}

}  // namespace cockpit_wheel_camera_test
