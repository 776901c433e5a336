// The on-bike cameras: rigid without smoothing, the lift in the middle of
// the track and at its edges, looking at the bike, the six presets.
#include <gtest/gtest.h>

#include <cmath>

#include "core/tweak/tweak_kinds.h"
#include "race/cameras/camera_vars.h"
#include "race/cameras/onbike_camera.h"
#include "tests/race/camera_fixture.h"

namespace onbike_camera_test {

using camera_test::CameraTest;
using camera_test::Place;

OnBikePreset Rigid(f32 yScale) {
    OnBikePreset p;
    p.v[1] = 0.5f;   // up
    p.v[2] = -1.0f;  // behind
    p.v[5] = 1.0f;   // fov
    p.v[7] = yScale;
    return p;
}

TEST_F(CameraTest, WithoutSmoothingTheCameraIsFixedToTheBikeFrame) {
    Bike bike;
    Camera camera(0, &bike);
    camera.kind = Camera::kOnBike1;
    camera.snap = 0;
    const OnBikePreset p = Rigid(0.0f);
    // The same frame, the same eye relative to the bike.
    Place(bike, Vec3(0, 0, 0));
    camera.UpdateOnBike(p);
    const Vec3 first = camera.position - bike.position;
    Place(bike, Vec3(7, 2, -3));
    camera.UpdateOnBike(p);
    const Vec3 second = camera.position - bike.position;
    EXPECT_NEAR(first.x, second.x, 1e-4f);
    EXPECT_NEAR(first.y, second.y, 1e-4f);
    EXPECT_NEAR(first.z, second.z, 1e-4f);
    // The offset counts twice: to the look target and on to the eye.
    EXPECT_NEAR(first.z, CameraVars::offsetBikeFront.Get() - 2.0f, 1e-3f);
    EXPECT_NEAR(first.x, 0.0f, 1e-4f);
    EXPECT_FLOAT_EQ(camera.fov, 1.0f);
}

TEST_F(CameraTest, TheMiddleOfTheTrackRaisesTheCameraByTwiceTheYScale) {
    const struct {
        f32 lateral, lift;
    } cases[] = {{0.0f, 2.0f}, {1.0f, 0.5f}, {-1.0f, 0.5f}, {3.0f, 0.5f}};
    for (const auto& c : cases) {
        Bike bike;
        Place(bike, Vec3(0, 0, 0));
        bike.splinePos.lateral = c.lateral;
        Camera flat(0, &bike), lifted(0, &bike);
        flat.snap = lifted.snap = 1;
        flat.UpdateOnBike(Rigid(0.0f));
        lifted.UpdateOnBike(Rigid(0.3f));
        EXPECT_NEAR(lifted.position.y - flat.position.y, c.lift * 0.3f, 1e-4f) << c.lateral;
    }
}

TEST_F(CameraTest, LookingAtTheBikeIgnoresTheFixedDirection) {
    Bike bike;
    Place(bike, Vec3(0, 0, 0));
    OnBikePreset p = Rigid(0.0f);
    p.v[13] = 1.0f;
    p.v[3] = 1.0f;
    p.v[4] = 2.0f;
    Camera camera(0, &bike);
    camera.UpdateOnBike(p);
    Vec3 want;
    Vec3::Normalize(want, camera.lookAt - camera.position);
    EXPECT_GT(Vec3::Dot(camera.forward, want), 0.9999f);
}

TEST_F(CameraTest, TheSixPresetsComeFromTheirVariables) {
    EXPECT_FLOAT_EQ(OnBikePreset::FromVariables(0).v[2], 1.07f);
    EXPECT_FLOAT_EQ(OnBikePreset::FromVariables(5).v[1], 0.5f);
    EXPECT_FLOAT_EQ(OnBikePreset::FromVariables(5).v[4], 3.14f);
    EXPECT_FLOAT_EQ(OnBikePreset::FromVariables(3).v[13], 0.82f);
}

}  // namespace onbike_camera_test
