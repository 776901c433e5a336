// The race's effects in pictures: the race program's effect scenes (bike 0
// ridden by a scene script through the real race step and drawing), each
// drawn once with the effect and once with it switched off; the difference
// lies where the scene puts the effect and has the effect's colour: smoke
// and dust behind the rear wheel of a burnout, spray behind it in the rain,
// yellow-white sparks at a bike sliding on its side, dark tyre marks under the
// path of hard braking seen from above, grass bits behind a bike on grass,
// orange cones standing on the grass beside a bike that rode through their
// line.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/png_file.h"
#include "tests/support/wait_limits.h"

namespace effect_scenes_test {

using TestSupport::PngPicture;

struct Region {
    i32 x0, y0, x1, y1;
};

// The scene drawn with (on) or without the effect: its picture and printed
// figures go to files named after the scene.
struct SceneRun {
    TestSupport::ChildProcess child;
    std::string png, out;
};

bool StartScene(const std::string& scene, const std::vector<std::string>& off, bool on, SceneRun* run) {
    const std::string folder = std::filesystem::temp_directory_path().string() + "/velkor_scene_" +
                               std::to_string(getpid()) + "_";
    run->png = folder + scene + (on ? "_on.png" : "_off.png");
    run->out = folder + scene + (on ? "_on.txt" : "_off.txt");
    std::vector<std::string> argv = {std::string(VELKOR_BINARY_DIR) + "/velkor_racesim", "--scene", scene,
                                     "--players", "1", "--png-chase", run->png};
    if (!on) {
        for (const std::string& s : off) argv.insert(argv.end(), {"--set", s});
    }
    return run->child.Start(
        argv, TestSupport::ChildEnvironment({"VELKOR_HEADLESS=1", "VELKOR_AUDIO=null", "LP_NUM_THREADS=2"}), run->out,
        run->out + ".err");
}

bool FinishScene(SceneRun* run, PngPicture* picture, std::string* printed) {
    if (run->child.Wait(TestSupport::kRunLimit) != 0) return false;
    std::ifstream in(run->out);
    printed->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return TestSupport::ReadPng(run->png, picture);
}

// Mean absolute difference over the region and each channel's mean signed
// difference (on minus off).
struct Difference {
    f32 mean = 0, r = 0, g = 0, b = 0;
};
Difference Diff(const PngPicture& on, const PngPicture& off, Region q) {
    Difference d;
    f32 n = 0;
    for (i32 y = q.y0; y < q.y1; ++y) {
        for (i32 x = q.x0; x < q.x1; ++x) {
            const u8* a = on.At(u32(x), u32(y));
            const u8* b = off.At(u32(x), u32(y));
            const f32 dr = f32(a[0]) - f32(b[0]), dg = f32(a[1]) - f32(b[1]), db = f32(a[2]) - f32(b[2]);
            d.mean += (std::fabs(dr) + std::fabs(dg) + std::fabs(db)) / 3.0f;
            d.r += dr;
            d.g += dg;
            d.b += db;
            n += 1;
        }
    }
    d.mean /= n;
    d.r /= n;
    d.g /= n;
    d.b /= n;
    return d;
}

struct Pair {
    PngPicture on, off;
    std::string printed;
};

Pair Both(const std::string& scene, const std::vector<std::string>& off) {
    Pair p;
    std::string ignored;
    // Both runs at once: each is one process drawing in software.
    SceneRun on, offRun;
    const bool started = StartScene(scene, off, true, &on) && StartScene(scene, off, false, &offRun);
    EXPECT_TRUE(started) << scene;
    if (!started) return p;
    EXPECT_TRUE(FinishScene(&on, &p.on, &p.printed)) << scene;
    EXPECT_TRUE(FinishScene(&offRun, &p.off, &ignored)) << scene;
    EXPECT_EQ(p.on.width, p.off.width);
    return p;
}

constexpr Region kWhole{0, 0, 640, 480};
constexpr Region kSky{0, 0, 640, 120};
// Where the sliding bike's sparks fly and the burnout's spray rises in the
// chase pictures.
constexpr Region kSparksRegion{440, 220, 520, 280};
constexpr Region kSprayRegion{280, 300, 360, 400};

TEST(EffectScenes, ABurnoutSmokesBehindTheRearWheel) {
    const Pair p = Both("smoke", {"particles/on=0"});
    ASSERT_EQ(p.on.width, 640u);
    EXPECT_NE(p.printed.find("scene smoke: particles"), std::string::npos) << p.printed;
    EXPECT_EQ(p.printed.find(" smoke 0 "), std::string::npos) << "smoke is alive: " << p.printed;
    const Difference behind = Diff(p.on, p.off, {280, 300, 360, 400});
    EXPECT_GT(behind.mean, 8.0f) << "behind the rear wheel";
    EXPECT_GT(behind.mean, 4.0f * Diff(p.on, p.off, kWhole).mean) << "and mostly there";
    // Grey-brown: lighter than the road, no channel far from the others.
    EXPECT_GT(behind.r + behind.g + behind.b, 0.0f);
    EXPECT_LT(std::fabs(behind.r - behind.b), 0.8f * std::fabs(behind.r + behind.g + behind.b) / 3.0f + 4.0f);
    EXPECT_LT(Diff(p.on, p.off, kSky).mean, 2.0f) << "the sky is left alone";
}

TEST(EffectScenes, ABikeSlidingOnItsSideStrikesSparks) {
    const Pair p = Both("sparks", {"particles/on=0"});
    ASSERT_EQ(p.on.width, 640u);
    EXPECT_EQ(p.printed.find(" spark 0 "), std::string::npos) << "sparks are alive: " << p.printed;
    const Difference under = Diff(p.on, p.off, kSparksRegion);
    EXPECT_GT(under.mean, 3.0f) << "at the sliding bike's rear wheel";
    // Bright yellow-white: every channel gains, blue least.
    EXPECT_GT(under.r, 3.0f);
    EXPECT_GT(under.g, 0.8f * under.r);
    EXPECT_LT(under.b, under.r);
    EXPECT_GT(under.mean, 10.0f * Diff(p.on, p.off, kWhole).mean) << "and mostly there";
    EXPECT_LT(Diff(p.on, p.off, kSky).mean, 2.0f) << "the sky is left alone";
}

TEST(EffectScenes, ABurnoutInTheRainThrowsSprayBehindTheRearWheel) {
    const Pair p = Both("spray", {"particles/on=0"});
    ASSERT_EQ(p.on.width, 640u);
    EXPECT_EQ(p.printed.find(" spray 0 "), std::string::npos) << "spray is alive: " << p.printed;
    const Difference behind = Diff(p.on, p.off, kSprayRegion);
    EXPECT_GT(behind.mean, 4.0f) << "behind the rear wheel";
    // Pale water: lighter than the wet road, no channel far from the others.
    EXPECT_GT(behind.r + behind.g + behind.b, 0.0f);
    EXPECT_LT(std::fabs(behind.r - behind.b), 0.8f * std::fabs(behind.r + behind.g + behind.b) / 3.0f + 4.0f);
    EXPECT_GT(behind.mean, 3.0f * Diff(p.on, p.off, kWhole).mean) << "and mostly there";
}

TEST(EffectScenes, HardBrakingLeavesDarkMarksUnderThePath) {
    const Pair p = Both("skids", {"skids/draw=0"});
    ASSERT_EQ(p.on.width, 640u);
    EXPECT_EQ(p.printed.find("vertices 0\n"), std::string::npos) << p.printed;
    // Seen from above: the bike near the top, its marks below it.
    const Difference path = Diff(p.on, p.off, {305, 20, 335, 80});
    EXPECT_LT(path.r + path.g + path.b, -6.0f) << "darker along the path";
    EXPECT_LT(Diff(p.on, p.off, {0, 200, 180, 480}).mean, 1.0f) << "the grass beside it is left alone";
}

TEST(EffectScenes, GrassFliesBehindABikeOnTheGrass) {
    const Pair p = Both("grass", {"particles/on=0", "skids/draw=0"});
    ASSERT_EQ(p.on.width, 640u);
    EXPECT_EQ(p.printed.find("particles grass 0 "), std::string::npos) << p.printed;
    const Difference behind = Diff(p.on, p.off, {270, 310, 370, 420});
    EXPECT_GT(behind.mean, 2.0f) << "behind the rear wheel";
    EXPECT_LT(Diff(p.on, p.off, kSky).mean, 2.0f);
}

TEST(EffectScenes, PlacedConesStandBesideTheBikeThatRodeThroughThem) {
    const Pair p = Both("cones", {"instances/render=0"});
    ASSERT_EQ(p.on.width, 640u);
    EXPECT_NE(p.printed.find("scene cones: instances 16 "), std::string::npos) << p.printed;
    EXPECT_EQ(p.printed.find(" moved 0\n"), std::string::npos) << "a cone was knocked: " << p.printed;
    // The rest of the line stands on the grass to the left of the bike,
    // ahead of it: orange and white bands over green, red gaining most.
    const Difference cones = Diff(p.on, p.off, {170, 210, 250, 270});
    EXPECT_GT(cones.mean, 3.0f) << "the cones are drawn";
    EXPECT_GT(cones.r, 8.0f);
    EXPECT_GT(cones.r, 1.5f * std::max(cones.g, cones.b));
    EXPECT_GT(cones.mean, 20.0f * Diff(p.on, p.off, kWhole).mean) << "and only there";
    EXPECT_LT(Diff(p.on, p.off, {400, 0, 640, 480}).mean, 0.5f) << "the other side is left alone";
}

}  // namespace effect_scenes_test
