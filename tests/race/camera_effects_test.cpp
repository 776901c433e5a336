// The camera effects: motion blur by speed and kind, speed shake by kind,
// headlight glare by distance, the fog formula with glare and lightning,
// and the heat haze (one camera, dry weather, the scan of the spline).
#include <gtest/gtest.h>

#include <bit>
#include <vector>

#include "core/shell/render_view.h"
#include "core/tweak/tweak_kinds.h"
#include "core/tweak/tweak_var.h"
#include "race/cameras/camera_fog.h"
#include "race/state/game_settings.h"
#include "race/replay.h"
#include "tests/race/camera_fixture.h"
#include "tests/support/set_up_bike.h"
#include "track/circuit_table.h"
#include "track/spline.h"
#include "track/track.h"

namespace camera_effects_test {

using camera_test::CameraTest;
using camera_test::Place;

// The cast is unchecked, so the path must name a float variable. The fixture's guard puts back
// values under the prefixes it lists, which include the camera and haze ones used here.
void SetFloat(const char* path, f32 v) { static_cast<TweakFloat*>(TweakRegistry::Find(path))->Set(v); }
void SetInt(const char* path, i32 v) { static_cast<TweakInt*>(TweakRegistry::Find(path))->Set(v); }

// The blur rises by 600 for each unit of speed above 0.75: 0.85 gives 0.1 * 600 = 60 and 1.0 gives
// 150. At 1.25 the line would reach 300, and the cap holds it at 200. Kinds 5, 10, 13 and 19 get
// none at 1.5, a speed well past the cap.
TEST_F(CameraTest, MotionBlurFromTheMinimumSpeedLinearAndCapped) {
    Bike bike;
    Camera camera(0, &bike);
    const struct {
        i32 kind;
        f32 speed;
        i32 blur;
    } cases[] = {
        {0, 0.0f, 0},   {0, 0.75f, 0},   {0, 0.85f, 60},   {0, 1.0f, 150}, {2, 1.25f, 200},
        {0, 2.0f, 200}, {3, 1.0f, 150},  {4, 1.0f, 150},   {17, 1.0f, 150}, {18, 1.0f, 150},
        {10, 1.5f, 0},  {5, 1.5f, 0},    {13, 1.5f, 0},    {19, 1.5f, 0},
    };
    for (const auto& c : cases) {
        camera.kind = c.kind;
        bike.velocity = Vec3(0, 0, c.speed);
        EXPECT_EQ(camera.MotionBlur(), c.blur) << "kind " << c.kind << " at " << c.speed;
    }
    bike.velocity = Vec3(0, 0, 1.0f);
    camera.kind = 0;
    Game::flags = 0x80;
    EXPECT_EQ(camera.MotionBlur(), 0) << "a frozen race does not blur";
    // Flag 0x10 marks a replay. Playback state 1 is the slow motion that stops the blur, and state
    // 2 lets the full 150 through again.
    Game::flags = 0x10;
    Replay::playbackState = 1;
    EXPECT_EQ(camera.MotionBlur(), 0) << "nor a replay in slow motion";
    Replay::playbackState = 2;
    EXPECT_EQ(camera.MotionBlur(), 150);
    // The fixture restores the game flags but not the playback state, so it is put back by hand
    // for the tests that follow.
    Replay::playbackState = 0;
}

TEST_F(CameraTest, ShakeByKindTheFrontWheelNever) {
    SetFloat("camera/normal_shake", 0.02f);
    SetFloat("camera/cockpit_shake", 0.03f);
    SetFloat("camera/shake_minspeed", 0.5f);
    Bike bike;
    Camera camera(0, &bike);
    const struct {
        i32 kind;
        f32 speed, shake;
    } cases[] = {
        {0, 1.5f, 0.02f}, {2, 1.5f, 0.02f}, {3, 1.5f, 0.03f},  {4, 1.5f, 0.03f}, {17, 1.5f, 0.0f},
        {18, 1.5f, 0.025f}, {10, 1.5f, 0.0f}, {18, 0.4f, 0.0f}, {18, 4.0f, 0.05f}, {3, 3.0f, 0.05f},
    };
    for (const auto& c : cases) {
        camera.kind = c.kind;
        bike.velocity = Vec3(c.speed, 0, 0);
        EXPECT_FLOAT_EQ(camera.SpeedShake(), c.shake) << "kind " << c.kind << " at " << c.speed;
    }
    camera.kind = 18;
    Game::flags = 0x80;
    EXPECT_EQ(camera.SpeedShake(), 0.0f);
}

// At zoom 2 the velocity of 0.5 brings 2.0 and the turning of 0.01 brings 0.4. Taking off the
// threshold of 0.5 leaves 1.9, and the square is 3.61.
TEST_F(CameraTest, ShakeAmountFromTheCamerasMotion) {
    Camera camera;
    camera.velocity = Vec3(0.5f, 0, 0);
    camera.forwardVelocity = Vec3(0, 0.01f, 0);
    camera.zoom = 2.0f;
    EXPECT_FLOAT_EQ(camera.ShakeAmount(), (2.0f + 0.4f - 0.5f) * (2.0f + 0.4f - 0.5f));
    // At the same rate 0.1 brings only 0.4, under the threshold. The amount must stop at 0 before
    // the squaring, or the -0.1 left over would come out as a shake of 0.01.
    camera.velocity = Vec3(0.1f, 0, 0);
    camera.forwardVelocity = Vec3();
    EXPECT_EQ(camera.ShakeAmount(), 0.0f);
    camera.velocity = Vec3(1, 0, 0);
    camera.kind = Camera::kFreeDebug;
    EXPECT_EQ(camera.ShakeAmount(), 0.0f);
}

TEST_F(CameraTest, HeadlightGlareFadesOutBeyondTwentyUnits) {
    GameSettings::weather.Set(u32(GameSettings::kWeatherRainy));
    Bike own;
    Place(own, Vec3(0, 0, -3));
    // The lamp's bike made as a race makes it, at the top of its revs: the
    // ceiling the glare divides by is its set-up's.
    TestSupport::BikeParamsGuard params;
    CollisionWorld::Init();
    TestSupport::SetUpBike racer("testbike", kEntrantComputer);
    ASSERT_TRUE(racer.made);
    Bike& lamp = racer.bike;
    lamp.revs = lamp.maxRevs;
    // Only the lamp's bike is in the table; the camera's own bike is left out of it.
    Bikes::table[0] = &lamp;
    Bikes::count = 1;
    Camera camera(0, &own);
    UseCameras({&camera});
    camera.position = Vec3(0, 0.9f, 0);
    camera.forward = Vec3(0, 0, 1);
    // The lamp 0.9 up and 0.8 ahead of the bike, straight at the camera.
    const struct {
        // Up to 5 units the glare is full, then it falls in a straight line as (20 - distance) /
        // 15, so 10 units give 10 / 15 and 20 give nothing.
        f32 distance, glare;
    } cases[] = {{4, 1.0f}, {5, 1.0f}, {10, 10.0f / 15}, {19, 1.0f / 15}, {20, 0.0f}, {21, 0.0f}, {40, 0.0f}};
    for (const auto& c : cases) {
        // The bike faces back along z, so its lamp sits 0.8 nearer than the bike: placed at 10.8,
        // it shines from 10.
        Place(lamp, Vec3(0, 0, c.distance + 0.8f), Vec3(0, 0, -1));
        EXPECT_NEAR(camera.HeadlightGlare(), c.glare, 1e-5f) << c.distance;
    }
    // A quarter of the revs: the lamp at half its strength.
    Place(lamp, Vec3(0, 0, 4.8f), Vec3(0, 0, -1));
    // At 4 units the distance takes nothing off, so the 0.5 comes from the revs alone.
    lamp.revs = 0.25f * lamp.maxRevs;
    EXPECT_NEAR(camera.HeadlightGlare(), 0.5f, 1e-5f) << "a quarter of the revs";
    lamp.revs = lamp.maxRevs;
    Place(lamp, Vec3(0, 0, 10.8f), Vec3(0, 0, 1));
    EXPECT_EQ(camera.HeadlightGlare(), 0.0f) << "a lamp facing away";
    Place(lamp, Vec3(0, 0, 10.8f), Vec3(0, 0, -1));
    lamp.hidden = 1;
    EXPECT_EQ(camera.HeadlightGlare(), 0.0f) << "a hidden bike";
    lamp.hidden = 0;
    // The lamp is showing again by now, so the second camera is the only thing left that can put
    // the glare out.
    Camera second(1, &own);
    UseCameras({&camera, &second});
    EXPECT_EQ(camera.HeadlightGlare(), 0.0f) << "no rain on the lens in split screen";
    UseCameras({&camera});
    GameSettings::weather.Set(u32(GameSettings::kWeatherSunny));
    EXPECT_EQ(camera.HeadlightGlare(), 0.0f) << "a dry lens";
}

// Start and end are fractions of the 1000 units between near and far: 1 + 0.2 * 1000 = 201 and 1 +
// 0.9 * 1000 = 901. Zoom 3 stretches the end by 1.2, to 1 + 900 * 1.2 = 1081, and a negative start
// likewise to 1 - 100 * 1.2 = -119, while a positive start stays. Glare of 0.5 moves each colour
// halfway to 168, so 100 becomes 134.
TEST(CameraFogFormula, RangeAndColourWithZoomGlareAndLightning) {
    const struct {
        const char* what;
        f32 zoom, glare, start;
        i32 flash;
        f32 wantStart, wantEnd;
        u8 want[3];
    } cases[] = {
        {"plain", 1.0f, 0.0f, 0.2f, 0, 201.0f, 901.0f, {100, 150, 200}},
        {"zoomed out stays", 0.5f, 0.0f, 0.2f, 0, 201.0f, 901.0f, {100, 150, 200}},
        {"zoomed in stretches the end", 3.0f, 0.0f, 0.2f, 0, 201.0f, 1081.0f, {100, 150, 200}},
        {"a negative start stretches too", 3.0f, 0.0f, -0.1f, 0, -119.0f, 1081.0f, {100, 150, 200}},
        {"glare pulls the fog in and lights it", 1.0f, 0.5f, 0.2f, 0, 201.0f - 1001.0f * 0.5f * 0.666f, 901.0f,
         {134, 159, 184}},
        {"a full flash whitens", 1.0f, 0.0f, 0.2f, 255, 201.0f, 901.0f, {215, 228, 240}},
        {"half a flash", 1.0f, 0.0f, 0.2f, 128, 201.0f, 901.0f, {129, 169, 210}},
    };
    for (const auto& c : cases) {
        CameraFog::Inputs in;
        in.nearZ = 1.0f;
        in.farClip = 1001.0f;
        in.zoom = c.zoom;
        in.glare = c.glare;
        in.start = c.start;
        in.end = 0.9f;
        in.fog[0] = 100, in.fog[1] = 150, in.fog[2] = 200;
        // The flash moves the fog towards this sky colour. A full flash takes 100 to 215, about
        // three quarters of the way to 255, but half a flash only to 129, under a fifth of the
        // way, so the effect is not linear.
        in.sky[0] = in.sky[1] = in.sky[2] = 255;
        in.flash = c.flash;
        const CameraFog::Result r = CameraFog::Compute(in);
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(r.start, c.wantStart, 1e-3f);
        EXPECT_NEAR(r.end, c.wantEnd, 1e-3f);
        for (i32 k = 0; k < 3; ++k) EXPECT_EQ(r.colour[k], c.want[k]) << k;
    }
}

// A straight spline along z, a circuit row with haze, and the view.
class CameraHazeTest : public CameraTest {
protected:
    // The base set-up runs first, then the track globals are saved before they are pointed at this
    // fixture's members. The samples lie 2 units apart from z = 0 to 78, so the bike at z = 10
    // belongs to segment 5. The camera at z = -5 looks along the whole line.
    void SetUp() override {
        CameraTest::SetUp();
        savedSamples_ = Spline::samples;
        savedCount_ = Spline::count;
        savedTrack_ = Track::current;
        samples_.resize(40);
        for (i32 i = 0; i < 40; ++i) {
            samples_[size_t(i)].centre = Vec3(0, 0, f32(i) * 2.0f);
            samples_[size_t(i)].forward = Vec3(0, 0, 1);
        }
        Spline::samples = samples_.data();
        Spline::count = 40;
        row_.haze = 1.0f;
        // The track points at the fixture's own row, so a test changes the haze by writing to
        // row_.
        track_.row = &row_;
        Track::current = &track_;
        GameSettings::weather.Set(u32(GameSettings::kWeatherSunny));
        Place(bike_, Vec3(0, 0, 10));
        bike_.splinePos.segment = 5;
        camera_ = Camera(0, &bike_);
        camera_.kind = Camera::kTrackside2;
        camera_.position = Vec3(0, 3, -5);
        camera_.forward = Vec3(0, 0, 1);
        UseCameras({&camera_});
    }
    // The globals point into this object, so they must be put back before its members go.
    void TearDown() override {
        Spline::samples = savedSamples_;
        Spline::count = savedCount_;
        Track::current = savedTrack_;
        RenderView::Reset();
        CameraTest::TearDown();
    }
    // The haze amount the view gets.
    f32 Amount() {
        // Starting from an empty list makes the added view number 0. Apply stores the haze as the
        // bits of a float in an integer word, hence the bit cast.
        RenderView::Reset();
        RenderView::Add();
        camera_.Apply();
        return std::bit_cast<f32>(RenderView::Get(0)->words[1]);
    }

    std::vector<SplineSample> samples_;
    CircuitRow row_;
    Track track_;
    Bike bike_;
    Camera camera_;

private:
    SplineSample* savedSamples_ = nullptr;
    i32 savedCount_ = 0;
    Track* savedTrack_ = nullptr;
};

// The first amount shows that haze appears at all. After it, each case breaks one condition and
// restores it before the next, so every 0 has a single cause.
TEST_F(CameraHazeTest, HazeOnlyWithOneCameraInDryWeather) {
    const f32 one = Amount();
    EXPECT_GT(one, 0.0f);
    EXPECT_LE(one, 1.0f);
    EXPECT_FLOAT_EQ(std::bit_cast<f32>(RenderView::Get(0)->words[2]), 0.5f) << "a trackside view's focus";
    EXPECT_FLOAT_EQ(std::bit_cast<f32>(RenderView::Get(0)->words[3]), 3.0f);

    Camera second(1, &bike_);
    UseCameras({&camera_, &second});
    EXPECT_EQ(Amount(), 0.0f) << "two views";
    UseCameras({&camera_});
    GameSettings::weather.Set(u32(GameSettings::kWeatherRainy));
    EXPECT_EQ(Amount(), 0.0f) << "wet";
    GameSettings::weather.Set(u32(GameSettings::kWeatherSunny));
    row_.haze = 0.0f;
    EXPECT_EQ(Amount(), 0.0f) << "a circuit without haze";
    row_.haze = 0.5f;
    camera_.kind = Camera::kChase1;
    EXPECT_EQ(Amount(), 0.0f) << "a chase view needs full haze";
    camera_.kind = Camera::kCockpit1;
    // Full haze again, so that the 0 comes from the cockpit kind and not from the weaker row.
    row_.haze = 1.0f;
    EXPECT_EQ(Amount(), 0.0f) << "no haze from the cockpit";
    camera_.forward = Vec3(0, 0, -1);
    camera_.kind = Camera::kTrackside2;
    EXPECT_EQ(Amount(), 0.0f) << "the track behind the camera";
}

// A scan gap of 0 divided the scan distance by it.
TEST_F(CameraHazeTest, AScanGapOfZeroScansNothing) {
    SetInt("display/haze/scan_gap", 0);
    EXPECT_EQ(Amount(), 0.0f);
    // A negative gap has to be turned away like 0, since a scan stepping by it would never move
    // forward.
    SetInt("display/haze/scan_gap", -5);
    EXPECT_EQ(Amount(), 0.0f);
    SetInt("display/haze/scan_gap", 100);  // fewer points than one a side
    EXPECT_EQ(Amount(), 0.0f);
    SetInt("display/haze/scan_gap", 1);
    // Close to the largest i32, 2147483647, so the scan must bound the distance without
    // overflowing and still find haze.
    SetInt("display/haze/scan_dist", 2000000000);  // round the lap many times
    EXPECT_GT(Amount(), 0.0f);
}

}  // namespace camera_effects_test
