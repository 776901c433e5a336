// The crash camera: its spline point either way round the lap, the
// distance limits on squared distances, a snap's reset, and the turn to
// the thrown rider and back.
#include <gtest/gtest.h>

#include <cmath>

#include "race/cameras/crash_camera.h"
#include "tests/race/camera_fixture.h"

namespace crash_camera_test {

using camera_test::CameraTest;
using camera_test::Place;

TEST(CrashCamera, TheSplinePointWrapsRoundTheLapBothWays) {
    const struct {
        i32 segment, off, count, index;
    } cases[] = {{5, 1, 100, 6}, {99, 1, 100, 0}, {0, -1, 100, 99}, {3, -10, 100, 93}, {50, -100, 100, 50},
                 {2, 100, 7, 4}, {0, 0, 0, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(CrashSplineIndex(c.segment, c.off, c.count), c.index) << c.segment << " " << c.off << " " << c.count;
    }
}

// Without a spline the camera's point is the bike's own (lifted 0.1): the
// limits then put it 1 m (the squared minimum) to the side.
TEST_F(CameraTest, TheDistanceLimitsAreOnSquaredDistances) {
    Bike bike;
    Place(bike, Vec3(0, 0, 0));
    Camera camera(0, &bike);
    camera.kind = Camera::kCrash;
    camera.Update(false);
    const f32 d = Vec3::Length(camera.position - bike.position);
    EXPECT_GE(d, 0.99f);
    EXPECT_LT(d, 1.2f) << "min_distance 1 is a squared 1 m";
    EXPECT_EQ(camera.cutBlur, 64);
    EXPECT_TRUE(std::isfinite(camera.fov) && camera.fov > 0.0f);
}

// Without a thrown rider (none on the bike) the camera turns to the rider
// once the bike has lain past "camera/crash/target_switch" and, the rider
// being clear at once, back to the bike in the same update, gently.
TEST_F(CameraTest, TheTurnToTheRiderAndBackAndASnapsReset) {
    Bike bike;
    Place(bike, Vec3(0, 0, 0));
    Camera camera(0, &bike);
    camera.kind = Camera::kCrash;
    camera.Update(false);
    bike.crashCount = 100;
    for (i32 i = 0; i < 5; ++i) camera.Update(false);
    EXPECT_EQ(camera.crash.gentleFrames, 0);
    bike.crashCount = 121;
    camera.Update(false);
    EXPECT_EQ(camera.crash.followRider, 0) << "the rider is clear: back to the bike";
    EXPECT_EQ(camera.crash.gentleFrames, 59) << "a gentle swing, one update of it gone";
    for (i32 i = 0; i < 30; ++i) camera.Update(false);
    EXPECT_GT(Vec3::Length(camera.crash.shakeOffset), 0.0f);
    camera.snap = 1;
    camera.Update(false);
    // The snap's first pass cleared the shake; its second pass added one step.
    EXPECT_LT(camera.crash.gentleFrames, 60);
    EXPECT_LT(Vec3::Length(camera.crash.shakeOffset), 4.0f);
    EXPECT_TRUE(std::isfinite(camera.forward.x) && std::isfinite(camera.position.x));
}

}  // namespace crash_camera_test
