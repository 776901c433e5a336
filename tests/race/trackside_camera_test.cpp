// The trackside cameras, the helicopter and the random fixed views: the
// window's look points, the slide between cameras, the min-fov dolly and
// each circuit's narrowest field of view, the helicopter's step along the
// lap, and circuits without those cameras.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/tweak/tweak_file.h"
#include "race/cameras/trackside_vars.h"
#include "race/state/game_settings.h"
#include "tests/race/tv_cameras_fixture.h"

namespace trackside_camera_test {

using camera_test::Place;
using tv_camera_test::Trackside;
using tv_camera_test::TvCameraTest;

TEST(TracksideSlide, ShareOfTheWayBetweenTwoCameras) {
    const struct {
        i32 target, from, next;
        f32 t;
    } cases[] = {
        {100, 100, 300, 0.0f},      // at the first camera
        {200, 100, 300, 0.5f},      // half way
        {400, 100, 300, 1.0f},      // past the next: clamped
        {50, 100, 300, 0.0f},       // before: clamped
        {10, 65500, 100, 46.0f / 136.0f},  // across the line
        {500, 700, 700, 1.0f},      // one camera in the set: both slideFroms equal
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.target << " " << c.from << " " << c.next);
        const f32 t = TracksideSlide(c.target, c.from, c.next);
        EXPECT_TRUE(std::isfinite(t));
        EXPECT_NEAR(t, c.t, 1e-5f);
    }
}

TEST_F(TvCameraTest, OutsideTheWindowASnapLooksAtTheStoredPoints) {
    std::vector<TrackCamera> set = {Trackside(Vec3(0, 5, 0), 1000, 3000)};
    UseFirstSet(set);
    const struct {
        u16 targetPos;
        Vec3 look;
    } cases[] = {{500, set[0].lookBefore}, {4000, set[0].lookAfter}, {2000, Vec3(3, 0, 40)}};
    for (const auto& c : cases) {
        Bike bike;
        Place(bike, Vec3(3, 0, 40));
        bike.splinePos.lapPosition = c.targetPos;
        Camera camera(0, &bike);
        camera.kind = Camera::kTrackside;
        camera.Update(false);
        SCOPED_TRACE(c.targetPos);
        EXPECT_NEAR(camera.lookAt.x, c.look.x, 1e-4f);
        EXPECT_NEAR(camera.lookAt.z, c.look.z, 1e-4f);
        EXPECT_NEAR(camera.position.y, 5.0f, 1e-4f) << "the eye is the camera's";
        Vec3 want;
        Vec3::Normalize(want, c.look - camera.position);
        EXPECT_GT(Vec3::Dot(camera.forward, want), 0.999f) << "aimed at the look point";
    }
}

TEST_F(TvCameraTest, TheMinFovDollyNeverAccumulates) {
    Camera camera;
    camera.position = Vec3(0, 0, 0);
    camera.forward = Vec3(0, 0, 1);
    camera.lookAt = Vec3(0, 0, 50);
    camera.fov = 0.2f;
    camera.KeepMinFov(0.4f);
    EXPECT_FLOAT_EQ(camera.fov, 0.4f);
    const f32 movedTo = camera.position.z;
    EXPECT_GT(movedTo, 20.0f) << "moved in so that the look point keeps its size";
    EXPECT_NEAR(std::tan(0.1f) * 50.0f, std::tan(0.2f) * (50.0f - movedTo), 1e-3f);
    for (i32 i = 0; i < 5; ++i) {
        camera.RestoreDolly();
        EXPECT_FLOAT_EQ(camera.position.z, 0.0f);
        EXPECT_FLOAT_EQ(camera.fov, 0.2f);
        camera.KeepMinFov(0.4f);
        EXPECT_FLOAT_EQ(camera.position.z, movedTo);
    }
    camera.RestoreDolly();
    camera.KeepMinFov(0.0f);
    EXPECT_FLOAT_EQ(camera.position.z, 0.0f) << "a minimum of 0 never moves the camera";
}

// Each circuit has its own narrowest field of view for each set: a camera
// zoomed in narrower there is widened to it (and moved in along its view,
// so that the bike keeps its size); on a circuit whose value is 0 it keeps
// its zoom. The cameras'
// making at every race start puts the second set's at 0.4, whatever the
// settings said, or as near as the variable's range allows.
TEST_F(TvCameraTest, EachCircuitKeepsItsSetsNarrowestFieldOfView) {
    std::vector<TrackCamera> set = {Trackside(Vec3(0, 5, 0), 1000, 3000)};
    set[0].fov = 0.2f;
    UseFirstSet(set);
    UseSecondSet(set);
    Tweak::ApplyLine("camera/track/min_fov/circuit04_2002 = 0.5", false, false);
    Tweak::ApplyLine("camera/tolvar/min_fov/circuit04_2002 = 1.5", false, false);
    Tweak::ApplyLine("camera/tolvar/min_fov/circuit02_2002 = 1.0 (0.6, 3)", false, false);
    Cameras::Init();
    EXPECT_EQ(TracksideMinFov(1, 3), 0.4f);
    EXPECT_EQ(TracksideMinFov(1, 1), 0.6f) << "0.4 lies below its range";
    EXPECT_EQ(TracksideMinFov(1, 16), 0.4f) << "the training circuit's";
    EXPECT_EQ(TracksideMinFov(0, 3), 0.5f) << "the first set's are left as they are";
    const struct {
        i32 circuit, kind;
        f32 fov;
    } kCases[] = {{3, Camera::kTrackside, 0.5f},  {2, Camera::kTrackside, 0.2f}, {3, Camera::kTrackside2, 0.4f},
                  {1, Camera::kTrackside2, 0.6f}, {16, Camera::kTrackside2, 0.4f}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(testing::Message() << "circuit " << c.circuit << " kind " << c.kind);
        GameSettings::track.Set(u32(c.circuit));
        Bike bike;
        Place(bike, Vec3(3, 0, 40));
        bike.splinePos.lapPosition = 2000;
        Camera camera(0, &bike);
        camera.kind = c.kind;
        camera.Update(false);
        EXPECT_NEAR(camera.fov, c.fov, 1e-5f);
        if (c.fov > 0.2f) {
            EXPECT_GT(camera.position.z, 1.0f) << "moved in along its view, the bike kept its size";
        } else {
            EXPECT_NEAR(camera.position.z, 0.0f, 1e-4f) << "the camera's own eye";
        }
    }
}

TEST_F(TvCameraTest, ASetOfOneSlidesWithoutDividingByZero) {
    std::vector<TrackCamera> set = {Trackside(Vec3(0, 5, 0), 1000, 1000, 0x1 | 0x200)};
    UseFirstSet(set);
    Bike bike;
    Place(bike, Vec3(3, 0, 40));
    bike.splinePos.lapPosition = 1500;
    Camera camera(0, &bike);
    camera.kind = Camera::kTrackside;
    for (i32 i = 0; i < 3; ++i) camera.Update(false);
    EXPECT_TRUE(std::isfinite(camera.position.x) && std::isfinite(camera.fov));
    EXPECT_NEAR(camera.position.y, 5.0f, 1e-4f);
}

// A circuit without a set: kinds 6, 7 and 9 show chase camera 1's picture,
// kind 8 keeps its pose.
TEST_F(TvCameraTest, KindsWithoutTheirCamerasStandInOrStandStill) {
    Bike bike;
    Place(bike, Vec3(10, 0, 20), Vec3(0, 0, 1), Vec3(0, 0, 0.5f));
    Camera chase(0, &bike);
    chase.kind = Camera::kChase1;
    for (i32 i = 0; i < 4; ++i) chase.Update(false);
    for (i32 kind : {Camera::kTrackside, Camera::kHelicopter, Camera::kTrackside2}) {
        Camera camera(0, &bike);
        camera.kind = kind;
        for (i32 i = 0; i < 4; ++i) camera.Update(false);
        SCOPED_TRACE(kind);
        EXPECT_EQ(camera.kind, kind);
        EXPECT_NEAR(camera.position.x, chase.position.x, 1e-4f);
        EXPECT_NEAR(camera.position.y, chase.position.y, 1e-4f);
        EXPECT_NEAR(camera.position.z, chase.position.z, 1e-4f);
    }
    Camera fixed(0, &bike);
    fixed.kind = Camera::kRandomFixed;
    fixed.position = Vec3(-7, 3, 2);
    for (i32 i = 0; i < 4; ++i) fixed.Update(false);
    EXPECT_FLOAT_EQ(fixed.position.x, -7.0f);
    EXPECT_FLOAT_EQ(fixed.position.y, 3.0f);
}

TEST_F(TvCameraTest, TheHelicopterStepsAtMostOneMoreEachUpdate) {
    std::vector<HeliCamera> path(4);
    for (i32 i = 0; i < 4; ++i) {
        path[size_t(i)].trackPos = u32(i * 16384);
        path[size_t(i)].eye = Vec3(f32(i) * 100, 30, 0);
        path[size_t(i)].fov = 0.5f;
        path[size_t(i)].reach = 30;
    }
    UseHeli(path);
    Bike bike;
    Place(bike, Vec3(0, 0, 0));
    bike.splinePos.lapPosition = 1000;
    Camera camera(0, &bike);
    camera.kind = Camera::kHelicopter;
    camera.Update(false);
    EXPECT_EQ(camera.tv.heliLapPos, 1000) << "a snap puts it over the target";
    // The target jumps ahead: the helicopter accelerates one step an update.
    bike.splinePos.lapPosition = 9000;
    i32 last = camera.tv.heliLapPos, lastStep = 0;
    for (i32 i = 0; i < 20; ++i) {
        camera.Update(false);
        const i32 step = camera.tv.heliLapPos - last;
        EXPECT_LE(std::abs(step - lastStep), 1);
        EXPECT_EQ(step, i + 1);
        last = camera.tv.heliLapPos;
        lastStep = step;
    }
    EXPECT_TRUE(std::isfinite(camera.fov) && camera.fov > 0.0f);
}

}  // namespace trackside_camera_test
