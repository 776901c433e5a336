// The weather's effects in real races drawn by the race program: each
// picture beside the same frame with the effect switched off. The wet
// road's reflection changes the road under the bikes only in the rain and
// mirrors the followed bike under it, as strongly as the view's strength
// says, with pixel shaders or without; the
// drops on the lens refract the picture in the chase view, and in the
// cockpit view lie on the visor below the horizon, not over the sky;
// without pixel shaders they are plain bright beads; the bikes lay water
// trails on the wet road; a forced lightning flash brightens the sky;
// facing the sun, the flare and the second sun brighten the picture round
// the sun, the glare leaves the rest of the picture its colours, and the
// second sun's glow shows on its own, and the race's fade-in darkens that
// view without blacking it out; facing a low sun leaves the track
// readable.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/png_file.h"
#include "tests/support/wait_limits.h"

namespace weather_pictures_test {

namespace fs = std::filesystem;
using TestSupport::PngPicture;

f32 Level(const u8* c) { return (f32(c[0]) + f32(c[1]) + f32(c[2])) / 3.0f; }

f32 MeanDiff(const PngPicture& a, const PngPicture& b, i32 x0, i32 y0, i32 x1, i32 y1) {
    f64 sum = 0;
    i32 n = 0;
    for (i32 y = y0; y < y1; ++y) {
        for (i32 x = x0; x < x1; ++x, ++n) {
            const u8 *p = a.At(u32(x), u32(y)), *q = b.At(u32(x), u32(y));
            sum += std::max({std::abs(p[0] - q[0]), std::abs(p[1] - q[1]), std::abs(p[2] - q[2])});
        }
    }
    return n ? f32(sum / n) : 0.0f;
}

f32 MeanLevel(const PngPicture& p, i32 x0, i32 y0, i32 x1, i32 y1) {
    f64 sum = 0;
    i32 n = 0;
    for (i32 y = y0; y < y1; ++y) {
        for (i32 x = x0; x < x1; ++x, ++n) sum += Level(p.At(u32(x), u32(y)));
    }
    return n ? f32(sum / n) : 0.0f;
}

// Pixels of a box whose level differs by at least `by` between a and b.
i32 ChangedPixels(const PngPicture& a, const PngPicture& b, i32 x0, i32 y0, i32 x1, i32 y1, f32 by) {
    i32 n = 0;
    for (i32 y = y0; y < y1; ++y) {
        for (i32 x = x0; x < x1; ++x) n += std::fabs(Level(a.At(u32(x), u32(y))) - Level(b.At(u32(x), u32(y)))) >= by;
    }
    return n;
}

// Pixels of a box at least `by` brighter in a than in b.
i32 BrighterPixels(const PngPicture& a, const PngPicture& b, i32 x0, i32 y0, i32 x1, i32 y1, f32 by) {
    i32 n = 0;
    for (i32 y = y0; y < y1; ++y) {
        for (i32 x = x0; x < x1; ++x) n += Level(a.At(u32(x), u32(y))) - Level(b.At(u32(x), u32(y))) >= by ? 1 : 0;
    }
    return n;
}

class WeatherPictures : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/velkor-weather-XXXXXX";
        folder_ = mkdtemp(tmpl);
        folder_ += "/";
    }
    void TearDown() override {
        if (!HasFailure()) {
            std::error_code ec;
            fs::remove_all(folder_, ec);
        }
    }
    // One race on a circuit with lightning; the chase picture (and the
    // cockpit's when asked) at the end.
    void Race(const std::string& name, const std::vector<std::string>& args, bool cockpit = false,
              const std::string& track = "circuit09_2002") {
        std::vector<std::string> argv = {std::string(VELKOR_BINARY_DIR) + "/velkor_racesim", "--track",
                                         track, "--bikes", "6", "--laps", "2", "--phases", "none",
                                         "--max-steps", "150", "--set", "overlays/render=0"};
        for (const char* pass : {"opaque", "masked", "road", "crowd", "alpha"}) {
            argv.insert(argv.end(), {"--set", std::string("track/aniso/") + pass + "=none"});
        }
        argv.insert(argv.end(), args.begin(), args.end());
        argv.insert(argv.end(), {"--png-chase", folder_ + name + "_chase.png"});
        if (cockpit) argv.insert(argv.end(), {"--png-cockpit", folder_ + name + "_cockpit.png"});
        TestSupport::ChildProcess child;
        ASSERT_TRUE(child.Start(argv,
                                TestSupport::ChildEnvironment({"VELKOR_HEADLESS=1", "VELKOR_AUDIO=null",
                                                               "LP_NUM_THREADS=2"}),
                                folder_ + name + "_out.txt", folder_ + name + "_err.txt"));
        ASSERT_EQ(child.Wait(TestSupport::kRunLimit), 0) << name;
        ASSERT_TRUE(TestSupport::ReadPng(folder_ + name + "_chase.png", &chase[name])) << name;
        ASSERT_EQ(chase[name].width, 640u);
        if (cockpit) {
            ASSERT_TRUE(TestSupport::ReadPng(folder_ + name + "_cockpit.png", &cockpitView[name])) << name;
        }
    }
    std::string folder_;
    std::map<std::string, PngPicture> chase, cockpitView;
};

// The least of the road behind the bike that a trail changes.
constexpr i32 kTrailPixels = 400;

const std::vector<std::string> kEffectsOff = {"--set", "display/reflection/draw=0", "--set", "display/droplets/draw=0",
                                              "--set", "watertrail/on=0"};

std::vector<std::string> With(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST_F(WeatherPictures, TheRainMirrorsTheRoadAndMarksTheLens) {
    const std::vector<std::string> rain = {"--set", "game/weather=rainy"}, dry = {"--set", "game/weather=sunny"};
    Race("rain", With(rain, {"--set", "watertrail/on=0"}), true);
    Race("rain_reflection", With(rain, {"--set", "display/droplets/draw=0", "--set", "watertrail/on=0"}), true);
    Race("rain_plain", With(rain, {"--set", "watertrail/on=0", "--set", "dx/pixel_shader=0"}));
    Race("rain_off", With(rain, kEffectsOff), true);
    Race("dry", dry);
    Race("dry_off", With(dry, kEffectsOff));
    // The road under the followed bike: the reflection there in the rain only.
    const i32 x0 = 240, y0 = 330, x1 = 400, y1 = 440;
    EXPECT_GT(MeanDiff(chase["rain_reflection"], chase["rain_off"], x0, y0, x1, y1), 2.0f);
    EXPECT_LT(MeanDiff(chase["dry"], chase["dry_off"], x0, y0, x1, y1), 0.5f);
    // The drops: the picture bent round them over the whole chase view; in
    // the cockpit view on the visor (from just above the horizon down to
    // the dash), none over the sky above it.
    EXPECT_GT(ChangedPixels(chase["rain"], chase["rain_reflection"], 0, 0, 640, 480, 8.0f), 2500);
    EXPECT_GT(ChangedPixels(cockpitView["rain"], cockpitView["rain_reflection"], 0, 200, 640, 330, 8.0f), 600);
    EXPECT_LT(ChangedPixels(cockpitView["rain"], cockpitView["rain_reflection"], 0, 0, 640, 150, 8.0f), 20);
    // Over the sky the refracted drops show the sky again (only their rims
    // darken it); without pixel shaders they are bright beads.
    EXPECT_LT(BrighterPixels(chase["rain"], chase["rain_reflection"], 0, 0, 640, 160, 20.0f), 1500);
    EXPECT_GT(BrighterPixels(chase["rain_plain"], chase["rain_reflection"], 0, 0, 640, 160, 20.0f), 3000);
    // Nothing of it is a black or empty frame.
    EXPECT_GT(MeanLevel(chase["rain"], 0, 0, 640, 480), 40.0f);
    EXPECT_GT(MeanLevel(chase["rain_off"], 0, 0, 640, 480), 40.0f);
}

// Pixels of a box whose red stands at least `by` over their green (the
// followed bike's red paint and its rider's pink leathers).
i32 ReddishPixels(const PngPicture& p, i32 x0, i32 y0, i32 x1, i32 y1, i32 by) {
    i32 n = 0;
    for (i32 y = y0; y < y1; ++y) {
        for (i32 x = x0; x < x1; ++x) n += i32(p.At(u32(x), u32(y))[0]) - i32(p.At(u32(x), u32(y))[1]) > by ? 1 : 0;
    }
    return n;
}

TEST_F(WeatherPictures, TheWetRoadMirrorsTheBikes) {
#if defined(__SANITIZE_ADDRESS__)
    // Four more races on two cores: the rain's races above draw the
    // reflection's bikes there; the pictures are the normal build's.
    GTEST_SKIP() << "the normal build draws the mirrored bikes";
#endif
    // The reflection laid over the road without pixel shaders, and read by
    // the road's own shader with them (under the road's further layers, so
    // fainter); nothing else on the lens or the road. Either way the road
    // takes it by the view's strength: the pitch's factor held at a half
    // (its slope at 0) halves what the reflection changes under the bike,
    // and at 0 leaves the road as it is without reflections.
    struct Path {
        const char* name;
        std::vector<std::string> set;
        i32 by;
    };
    const std::vector<Path> paths = {{"mirror_plain", {"--set", "dx/pixel_shader=0"}, 15}, {"mirror_shaded", {}, 4}};
    const std::vector<std::string> rain = {"--set", "game/weather=rainy", "--set", "display/droplets/draw=0",
                                           "--set", "watertrail/on=0"};
    auto pitchFactor = [](const char* base) {
        return std::vector<std::string>{"--set", "display/reflection/pitch_scale=0", "--set",
                                        std::string("display/reflection/pitch_base=") + base};
    };
    const i32 x0 = 240, y0 = 330, x1 = 400, y1 = 480;
    for (const Path& path : paths) {
        SCOPED_TRACE(path.name);
        const std::string name = path.name, off = name + "_off", half = name + "_half", none = name + "_none";
        const std::vector<std::string> base = With(rain, path.set);
        Race(name, base);
        Race(off, With(base, {"--set", "display/reflection/draw=0"}));
        Race(half, With(base, pitchFactor("0.5")));
        Race(none, With(base, pitchFactor("0")));
        // The road under the followed bike shows it and its rider upside
        // down: red and pink where the plain wet road is grey.
        EXPECT_GT(ReddishPixels(chase[name], 270, 370, 370, 480, path.by), 500);
        EXPECT_EQ(ReddishPixels(chase[off], 270, 370, 370, 480, path.by), 0);
        const f32 full = MeanDiff(chase[name], chase[off], x0, y0, x1, y1);
        const f32 halved = MeanDiff(chase[half], chase[off], x0, y0, x1, y1);
        EXPECT_GT(full, 2.0f);
        EXPECT_NEAR(halved / full, 0.5f, 0.1f) << "full " << full << ", half " << halved;
        EXPECT_LT(MeanDiff(chase[none], chase[off], x0, y0, x1, y1), 0.05f);
    }
}

TEST_F(WeatherPictures, TheBikesLayWaterTrailsOnTheWetRoad) {
#if defined(__SANITIZE_ADDRESS__)
    // Two more races on two cores: the trails' steps run in the effect
    // tests there; the picture is the normal build's.
    GTEST_SKIP() << "the normal build draws the trails";
#endif
    const std::vector<std::string> rain = {"--set", "game/weather=rainy", "--set", "display/reflection/draw=0",
                                           "--set", "display/droplets/draw=0"};
    Race("trails", rain);
    Race("trails_off", With(rain, {"--set", "watertrail/on=0"}));
    // The road behind the followed bike's rear wheel, down to the camera.
    EXPECT_GT(ChangedPixels(chase["trails"], chase["trails_off"], 200, 360, 440, 480, 6.0f), kTrailPixels);
    // Above the horizon nothing changes.
    EXPECT_EQ(ChangedPixels(chase["trails"], chase["trails_off"], 0, 0, 640, 150, 6.0f), 0);
}

TEST_F(WeatherPictures, AForcedFlashBrightensTheSky) {
    const std::vector<std::string> rain = With({"--set", "game/weather=rainy"}, kEffectsOff);
    Race("dark", rain);
    Race("flash", With(rain, {"--set", "display/lightning/force=200"}));
    // The sky over the track.
    EXPECT_GT(MeanLevel(chase["flash"], 0, 0, 640, 140), MeanLevel(chase["dark"], 0, 0, 640, 140) + 15.0f);
}

TEST_F(WeatherPictures, FacingTheSunGlows) {
    const std::vector<std::string> sun = {"--set", "game/weather=sunny", "--sun-facing"};
    Race("sun", sun);
    Race("sun_off", With(sun, {"--set", "sun/on=0"}));
    EXPECT_GT(MeanLevel(chase["sun"], 0, 0, 640, 300), MeanLevel(chase["sun_off"], 0, 0, 640, 300) + 5.0f);
    EXPECT_GT(BrighterPixels(chase["sun"], chase["sun_off"], 0, 0, 640, 300, 30.0f), 5000);
    // The glare stays round the sun: the sky along the picture's top edge
    // keeps its colour.
    EXPECT_LT(MeanDiff(chase["sun"], chase["sun_off"], 0, 0, 640, 40), 6.0f);
    // While the race still fades in (its first 32 steps) the same view is
    // the picture darkened, never a black frame.
    Race("sun_fading", With(sun, {"--max-steps", "20"}));
    const f32 fading = MeanLevel(chase["sun_fading"], 0, 0, 640, 480), full = MeanLevel(chase["sun"], 0, 0, 640, 480);
    EXPECT_GT(fading, full * 0.4f);
    EXPECT_LT(fading, full * 0.85f);
#if !defined(__SANITIZE_ADDRESS__)
    // The second sun's glow lies over the horizon below the sun (one more
    // race: the normal build's).
    Race("sun2_off", With(sun, {"--set", "sun2/on=0"}));
    EXPECT_GT(BrighterPixels(chase["sun"], chase["sun2_off"], 160, 250, 480, 400, 20.0f), 20000);
#endif
}

// The share of a box's pixels that are pale: bright and nearly grey.
f32 PaleShare(const PngPicture& p, i32 x0, i32 y0, i32 x1, i32 y1) {
    i32 n = 0;
    for (i32 y = y0; y < y1; ++y) {
        for (i32 x = x0; x < x1; ++x) {
            const u8* c = p.At(u32(x), u32(y));
            n += Level(c) > 200.0f && std::max({c[0], c[1], c[2]}) - std::min({c[0], c[1], c[2]}) < 40 ? 1 : 0;
        }
    }
    return f32(n) / f32((x1 - x0) * (y1 - y0));
}

TEST_F(WeatherPictures, FacingALowSunLeavesTheTrackReadable) {
#if defined(__SANITIZE_ADDRESS__)
    // Three more races on two cores: the sun's drawing runs in the race
    // above there; the pictures are the normal build's.
    GTEST_SKIP() << "the normal build looks into the low suns";
#endif
    // Circuits whose sun stands low, in their two weathers with a sun: the
    // glare is a bright patch round the sun, the track under it keeps its
    // colours.
    struct Case {
        const char* track;
        const char* weather;
    };
    const Case cases[] = {{"circuit16_2002", "sunny"}, {"circuit16_2002", "cloudy"}, {"circuit07_2002", "sunny"}};
    for (const Case& c : cases) {
        const std::string name = std::string(c.track) + "_" + c.weather;
        SCOPED_TRACE(name);
        Race(name, {"--set", std::string("game/weather=") + c.weather, "--sun-facing"}, false, c.track);
        const PngPicture& p = chase[name];
        EXPECT_LT(PaleShare(p, 0, 0, 640, 480), 0.35f);
        EXPECT_LT(PaleShare(p, 0, 240, 640, 480), 0.45f);
        EXPECT_GT(PaleShare(p, 0, 0, 640, 480), 0.005f);
        EXPECT_GT(MeanLevel(p, 0, 0, 640, 480), 40.0f);
    }
}

}  // namespace weather_pictures_test
