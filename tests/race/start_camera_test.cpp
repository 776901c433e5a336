// The start camera: the grid from in front of the first ten places, the
// umbrella shots' ends, the spin round the rider, and the phases that keep
// the last shot.
#include <gtest/gtest.h>

#include <cmath>

#include "core/tweak/tweak_kinds.h"
#include "core/tweak/tweak_var.h"
#include "tests/race/camera_fixture.h"

namespace start_camera_test {

using camera_test::CameraTest;
using camera_test::Place;

// The tests drive the start camera only through Camera::Update: each one places a bike, binds a
// camera to it, sets the kind to kStart and picks the shot by writing RaceClock::phase, which all
// cameras share. The grid test builds a new bike and camera for each place, so no case inherits a
// pose. The other two depend on a run of updates on one camera, since the spin advances a step
// each time and the later phases keep what the umbrella shot left.
TEST_F(CameraTest, TheGridIsFilmedFromInFrontOfTheFirstTenPlaces) {
    RaceClock::phase = RaceClock::kStartingGrid;
    const struct {
        i32 place;
        f32 along;  // the eye's distance along the bike's forward axis
    } cases[] = {{0, 7.5f}, {9, 7.5f}, {10, -7.5f}, {19, -7.5f}};
    for (const auto& c : cases) {
        Bike bike;
        Place(bike, Vec3(4, 1, 2), Vec3(1, 0, 0));
        bike.racePosition = c.place;
        Camera camera(0, &bike);
        camera.kind = Camera::kStart;
        camera.Update(false);
        SCOPED_TRACE(c.place);
        EXPECT_NEAR(Vec3::Dot(camera.position - bike.position, bike.forward), c.along, 1e-4f);
        EXPECT_NEAR(camera.position.y, 3.5f, 1e-4f);
        EXPECT_NEAR(camera.fov, 0.9f, 1e-6f);
        // The product folds both sides into one check: with along 7.5 the view must run against
        // the bike's forward, with -7.5 along it.
        EXPECT_LT(Vec3::Dot(camera.forward, bike.forward) * c.along, 0.0f) << "looking back at the bike";
    }
}

TEST_F(CameraTest, TheSpinSweepsAboutTwoPointFourRadiansInItsPhase) {
    Bike bike;
    Place(bike, Vec3(0, 0, 0));
    Camera camera(0, &bike);
    camera.kind = Camera::kStart;
    RaceClock::phase = RaceClock::kSpinCamera;
    camera.snap = 0;  // a snap's two passes would start the spin one step on
    camera.Update(false);
    const Vec3 centre = bike.position + Vec3(0, 1, 0);
    // The angle is taken about the vertical, so height plays no part. Straight behind gives d.z =
    // -1.6, just where atan2 jumps between pi and -pi.
    auto angleOf = [&](const Vec3& eye) {
        const Vec3 d = eye - centre;
        return std::atan2(d.x, d.z);
    };
    const Vec3 first = camera.position;
    EXPECT_NEAR(first.z, -1.6f, 1e-4f) << "it starts straight behind";
    f32 swept = 0.0f, last = angleOf(first);
    // The loop starts at 1 because the update above was the first of 180, leaving 179 steps to
    // sum.
    for (i32 i = 1; i < 180; ++i) {
        camera.Update(false);
        f32 a = angleOf(camera.position);
        f32 d = a - last;
        // One step is about 0.0134 radians, so a difference beyond pi can only be the jump, and a
        // full turn is taken off it.
        if (d > 3.14159f) d -= 2 * 3.14159f;
        if (d < -3.14159f) d += 2 * 3.14159f;
        swept += d;
        last = a;
        EXPECT_NEAR(Vec3::Length(camera.position - centre), 1.6f, 1e-3f);
    }
    EXPECT_NEAR(std::fabs(swept), 179 * 0.005f * 2.6703515f, 1e-3f);
    EXPECT_NEAR(std::fabs(swept) + 0.005f * 2.6703515f, 2.4f, 0.01f);
}

TEST_F(CameraTest, LaterPhasesKeepTheLastShotAndSetTheUp) {
    Bike bike;
    Place(bike, Vec3(0, 0, 0));
    Camera camera(0, &bike);
    camera.kind = Camera::kStart;
    RaceClock::phase = RaceClock::kUmbrellaGirls;
    for (i32 i = 0; i < 30; ++i) camera.Update(false);
    EXPECT_GT(Vec3::Length(camera.position - bike.position), 1.0f);
    EXPECT_FLOAT_EQ(camera.fov, 1.15f);
    const Vec3 kept = camera.position, look = camera.forward;
    RaceClock::phase = RaceClock::kStartingLights;
    // A sideways up is planted so that the last check passes only if this phase writes the vector
    // itself.
    camera.up = Vec3(1, 0, 0);
    camera.Update(false);
    EXPECT_FLOAT_EQ(camera.position.x, kept.x);
    EXPECT_FLOAT_EQ(camera.position.z, kept.z);
    EXPECT_FLOAT_EQ(camera.forward.y, look.y);
    EXPECT_FLOAT_EQ(camera.up.y, 1.0f);
}

}  // namespace start_camera_test
