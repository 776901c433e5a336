// The on-bike cameras: rigid without smoothing, the lift in the middle of
// the track and at its edges, looking at the bike, and the six presets each
// bike takes when it is made (a change at the console reaching only the
// bikes made after it).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "core/console/console.h"
#include "core/tweak/tweak_file.h"
#include "core/tweak/tweak_kinds.h"
#include "core/tweak/tweak_var.h"
#include "race/cameras.h"
#include "race/cameras/camera_vars.h"
#include "racers/bike_camera_presets.h"
#include "racers/bikes.h"
#include "tests/race/camera_fixture.h"
#include "tests/support/race_sim_test.h"
#include "tests/support/tcp_client.h"
#include "tests/support/tweak_values_guard.h"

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

// The field of view a camera of the kind shows when it follows the bike.
f32 FovOnBike(Camera& camera, Bike* bike, i32 kind) {
    camera.target = bike;
    camera.SetKind(kind);
    camera.snap = 1;
    camera.UpdateKind();
    return camera.fov;
}

// Sends a line to the console as a telnet client would, and runs it.
void ConsoleLine(const std::string& line) {
    ASSERT_TRUE(Console::Start(0));
    TestSupport::TcpClient client;
    ASSERT_TRUE(client.Connect(Console::Port()));
    const std::string prompt = "\033[1;30m/:\033[0m ";
    ASSERT_TRUE(client.ReadUntil(prompt)) << client.Received();
    client.Take();
    client.Send(line + "\r\n");
    ASSERT_TRUE(client.ReadUntil(prompt, [] { Console::ExecutePending(); })) << client.Received();
    client.Close();
    Console::Stop();
}

class OnBikePresets : public TestSupport::RaceSimTest {};

// Each preset's variables register (and so list in a settings dump) the
// heading before the pitch, and each reaches its own field of the preset.
TEST(OnBikePresetVariables, TheHeadingRegistersBeforeThePitchAndEachReachesItsField) {
    TestSupport::TweakValuesGuard presets{"bike/cameras/"};
    const auto all = TweakRegistry::All();
    for (i32 n = 1; n <= OnBikePreset::kPresets; ++n) {
        const std::string base = "bike/cameras/tweakWheel" + std::to_string(n) + "/";
        const auto at = [&](const char* field) {
            const TweakVar* var = TweakRegistry::Find((base + field).c_str());
            return std::find(all.begin(), all.end(), var) - all.begin();
        };
        EXPECT_LT(at("z"), at("yrot")) << n;
        EXPECT_LT(at("yrot"), at("xrot")) << n;
        EXPECT_LT(at("xrot"), at("fov")) << n;
        EXPECT_LT(at("fov"), std::ssize(all)) << n;
    }
    const OnBikePreset first = OnBikePreset::FromVariables(0);
    EXPECT_FLOAT_EQ(first.v[OnBikePreset::kYRot], 3.14159f);
    EXPECT_FLOAT_EQ(first.v[OnBikePreset::kXRot], 0.085f);
    Tweak::ApplyLine("bike/cameras/tweakWheel2/yrot = 5.5", false, false);
    Tweak::ApplyLine("bike/cameras/tweakWheel2/xrot = -1.5", false, false);
    const OnBikePreset second = OnBikePreset::FromVariables(1);
    EXPECT_FLOAT_EQ(second.v[OnBikePreset::kYRot], 5.5f) << "yrot's range reaches 6";
    EXPECT_FLOAT_EQ(second.v[OnBikePreset::kXRot], -1.5f);
}

// The bikes of a race carry the six presets of their variables; a preset
// changed at the console shows on the bikes made after the change and not
// on those made before it.
TEST_F(OnBikePresets, AConsoleChangeReachesOnlyTheBikesMadeAfterIt) {
    TestSupport::TweakValuesGuard presets{"bike/cameras/"};
    RaceSim::Options o;
    o.bikes = 2;
    std::string why;
    started_ = RaceSim::Start(o, &why);
    ASSERT_TRUE(started_) << why;
    ASSERT_GT(Cameras::activeCount, 0);
    Camera& camera = *Cameras::active[0];
    Bike* before = Bikes::table[1];
    const struct {
        i32 kind;
        f32 fov;
    } kDefaults[] = {{Camera::kOnBike1, 1.3f}, {Camera::kOnBike1 + 1, 0.8f}, {Camera::kOnBike6, 1.0f}};
    for (const auto& d : kDefaults) EXPECT_FLOAT_EQ(FovOnBike(camera, before, d.kind), d.fov) << d.kind;
    EXPECT_FLOAT_EQ(before->cameraPresets[5].v[OnBikePreset::kY], 0.5f);
    EXPECT_FLOAT_EQ(before->cameraPresets[3].v[OnBikePreset::kLookAtBike], 0.82f);

    ConsoleLine("bike/cameras/tweakWheel1/fov = 2.25");
    EXPECT_FLOAT_EQ(FovOnBike(camera, before, Camera::kOnBike1), 1.3f) << "a bike made before the change";
    ASSERT_TRUE(Bikes::CreateForRace(false));
    Cameras::Init();
    Camera& again = *Cameras::active[0];
    EXPECT_FLOAT_EQ(FovOnBike(again, Bikes::table[1], Camera::kOnBike1), 2.25f) << "a bike made after it";
    EXPECT_FLOAT_EQ(FovOnBike(again, Bikes::table[1], Camera::kOnBike1 + 1), 0.8f) << "the other presets as they were";
}

}  // namespace onbike_camera_test
