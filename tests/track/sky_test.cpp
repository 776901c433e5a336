// The sky's fog by lightning and the sky-fog amount, and its scroll per
// camera.
#include <gtest/gtest.h>

#include <cmath>

#include "core/tweak/tweak_kinds.h"
#include "tests/support/tweak_values_guard.h"
#include "track/drawing/sky.h"
#include "track/track.h"
#include "track/track_environment.h"

namespace sky_test {

TEST(Sky, FogByLightningAndTheSkyFogAmount) {
    struct Case {
        const char* what;
        f32 skyFog, flash;
        f32 r, start, end;
        u32 flags;
    };
    // Sky colour 150 a channel: the fog takes two thirds of it, 99.9.
    const Case cases[] = {
        {"neither: drawn without fog", 0, 0, 99.9f, 114, 371, 0x1102},
        {"a flash below one counts as none", 0, 0.5f, 99.9f, 114, 371, 0x1102},
        {"the sky's fog pulls it in", 1, 0, 99.9f, -36, 221, 0x1002},
        {"half a flash", 0, 127.5f, 99.9f + (255 - 99.9f) * 0.5f, -13.5f, 243.5f, 0x1002},
        {"the highest flash: white and 255 closer", 0, 255, 255, -141, 116, 0x1002},
        {"both", 0.5f, 255, 255, -216, 41, 0x1002},
    };
    for (const Case& c : cases) {
        const Sky::Fog fog = Sky::FogFor(150, 150, 150, c.skyFog, c.flash);
        EXPECT_NEAR(fog.r, c.r, 1e-3f) << c.what;
        EXPECT_NEAR(fog.g, c.r, 1e-3f) << c.what;
        EXPECT_NEAR(fog.b, c.r, 1e-3f) << c.what;
        EXPECT_NEAR(fog.start, c.start, 1e-3f) << c.what;
        EXPECT_NEAR(fog.end, c.end, 1e-3f) << c.what;
        EXPECT_EQ(fog.flags, c.flags) << c.what;
    }
    // Every colour turns white at the highest flash.
    const Sky::Fog dark = Sky::FogFor(0, 40, 255, 0, 255);
    EXPECT_FLOAT_EQ(dark.r, 255.0f);
    EXPECT_FLOAT_EQ(dark.g, 255.0f);
    EXPECT_FLOAT_EQ(dark.b, 255.0f);
}

TEST(Sky, EachCameraScrollsByHowFarItLooksAlongTheSkysHeading) {
    TestSupport::TweakValuesGuard guard{"track/"};
    TrackEnvironment::skySpeed.Set(0.002f);
    TrackEnvironment::skyRotate.Set(0.0f);
    Track track;
    const Vec3 forwards[4] = {Vec3(0, 0, 5), Vec3(1, 0, 0), Vec3(0, 0, -1), Vec3(0, 0, 0)};
    TrackEnvironment::skyStraight.Set(true);
    Sky::Update(track, forwards, 4);
    EXPECT_NEAR(track.skyScroll[0], 0.002f, 1e-7f) << "along the heading (the length does not count)";
    EXPECT_NEAR(track.skyScroll[1], 0.0f, 1e-7f) << "across it";
    EXPECT_NEAR(track.skyScroll[2], -0.002f, 1e-7f) << "against it";
    EXPECT_EQ(track.skyScroll[3], 0.0f) << "no direction at all";

    // Turned a quarter, the heading is +x.
    TrackEnvironment::skyRotate.Set(1.5707963f);
    Sky::Update(track, forwards, 2);
    EXPECT_NEAR(track.skyScroll[1], 0.002f, 1e-6f);

    // Not straight: every camera at the same rate, whichever way it looks.
    Track same;
    TrackEnvironment::skyStraight.Set(false);
    Sky::Update(same, forwards, 4);
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(same.skyScroll[i], 0.002f) << i;
    Sky::Update(same, forwards, 2);
    EXPECT_FLOAT_EQ(same.skyScroll[0], 0.004f);
    EXPECT_FLOAT_EQ(same.skyScroll[2], 0.002f) << "only the cameras there are move";
}

}  // namespace sky_test
