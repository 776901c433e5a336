// The race information overlays in real races: the race program (its local
// player's pad filled by the autopilot, or held by a script) grabs frames,
// and the same run without the part under test is the reference. Probes
// within tolerances: the map's grey segments and coloured dots at the safe
// area's bottom left, the player's dot larger at one grab than 11 steps
// later; the rider-gap rows at the top left, below the lap counter; the
// message in its box; the turn arrow reddening at the top centre as the
// rider holds the throttle into the first turn; the arrows and the map's
// dot turning the way the road does; the demo lap's panel in practice.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/png_file.h"
#include "tests/support/wait_limits.h"

namespace race_info_pictures_test {

namespace fs = std::filesystem;
using TestSupport::PngPicture;

// The screen in pixels (640 a screen unit) and the safe rectangle.
constexpr f32 kPx = 640.0f;
constexpr f32 kL = 0.034f * kPx, kT = 0.75f * 0.034f * kPx, kR = (1.0f - 0.034f) * kPx,
              kB = (0.75f - 0.75f * 0.034f) * kPx;

struct Rgb {
    f32 r = 0, g = 0, b = 0;
};

Rgb At(const PngPicture& p, i32 x, i32 y) {
    const u8* c = p.At(u32(x), u32(y));
    return {f32(c[0]), f32(c[1]), f32(c[2])};
}

f32 Near(const Rgb& a, const Rgb& b) {
    return std::max({std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b)});
}

// Pixels of a box that differ from the reference by more than tolerance,
// and of those the ones the test asks for.
template <typename Want>
i32 Count(const PngPicture& hud, const PngPicture& ref, i32 x0, i32 y0, i32 x1, i32 y1, f32 tolerance, Want want) {
    i32 n = 0;
    for (i32 y = std::max(y0, 0); y < std::min(y1, 480); ++y) {
        for (i32 x = std::max(x0, 0); x < std::min(x1, 640); ++x) {
            const Rgb h = At(hud, x, y), r = At(ref, x, y);
            if (Near(h, r) > tolerance && want(h, r)) ++n;
        }
    }
    return n;
}

bool Any(const Rgb&, const Rgb&) { return true; }
bool Greyish(const Rgb& h, const Rgb&) { return std::fabs(h.r - h.g) < 24 && std::fabs(h.g - h.b) < 24; }
bool Coloured(const Rgb& h, const Rgb&) {
    return std::max({h.r, h.g, h.b}) - std::min({h.r, h.g, h.b}) > 40;
}

class RaceInfoPictures : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/velkor-raceinfo-XXXXXX";
        folder_ = mkdtemp(tmpl);
        folder_ += "/";
    }
    void TearDown() override {
        if (!HasFailure() && !std::getenv("VELKOR_GOLDEN_PNG")) {
            std::error_code ec;
            fs::remove_all(folder_, ec);
        }
    }
    // The run with the part (hudArgs) and without it (refArgs), grabbing
    // the steps given.
    void Race(const std::string& name, const std::vector<std::string>& args, const std::vector<std::string>& hudArgs,
              const std::vector<std::string>& refArgs, const std::vector<i32>& steps, const std::string& script = "") {
        pictures.assign(steps.size(), PngPicture());
        references.assign(steps.size(), PngPicture());
        for (int hud = 1; hud >= 0; --hud) {
            std::vector<std::string> argv = {std::string(VELKOR_BINARY_DIR) + "/velkor_racesim", "--bikes", "6",
                                             "--laps", "2"};
            for (const char* pass : {"opaque", "masked", "road", "crowd", "alpha"}) {
                argv.insert(argv.end(), {"--set", std::string("track/aniso/") + pass + "=none"});
            }
            argv.insert(argv.end(), args.begin(), args.end());
            const std::vector<std::string>& own = hud ? hudArgs : refArgs;
            argv.insert(argv.end(), own.begin(), own.end());
            i32 last = 0;
            for (i32 s : steps) last = std::max(last, s);
            argv.insert(argv.end(), {"--max-steps", std::to_string(last)});
            for (i32 s : steps) argv.insert(argv.end(), {"--grab", std::to_string(s) + ":" + Path(name, hud, s)});
            std::vector<std::string> env = {"VELKOR_HEADLESS=1", "VELKOR_AUDIO=null", "LP_NUM_THREADS=2"};
            if (!script.empty()) {
                env.push_back("VELKOR_LOCKSTEP=3");
                env.push_back("VELKOR_SCRIPT=" + std::string(VELKOR_SOURCE_DIR) + "/tests/scripts/" + script);
            }
            TestSupport::ChildProcess child;
            ASSERT_TRUE(child.Start(argv, TestSupport::ChildEnvironment(env), folder_ + name + "_out.txt",
                                    folder_ + name + "_err.txt"));
            ASSERT_EQ(child.Wait(TestSupport::kRunLimit), 0) << name;
            for (size_t i = 0; i < steps.size(); ++i) {
                PngPicture& p = hud ? pictures[i] : references[i];
                ASSERT_TRUE(TestSupport::ReadPng(Path(name, hud, steps[i]), &p)) << name << " " << steps[i];
                ASSERT_EQ(p.width, 640u);
                ASSERT_EQ(p.height, 480u);
            }
        }
    }
    std::string Path(const std::string& name, int hud, i32 step) const {
        return folder_ + name + (hud ? "_on_" : "_off_") + std::to_string(step) + ".png";
    }

    std::vector<PngPicture> pictures, references;
    std::string folder_;
};

TEST_F(RaceInfoPictures, TheMapShowsSegmentsAndDotsWithThePlayersDotFlashing) {
    // Flash counter 0 at step 0: large through 10, small 11 .. 20, large
    // again from 21.
    const i32 large = 63 + 3, small = large + 11;
    Race("map", {"--players", "1", "--phases", "none"}, {}, {"--set", "overlays/map/show=0"}, {large, small});
    // The map: bottom-left of the safe area, its bottom 0.0866 above it.
    const i32 x0 = i32(kL), x1 = i32(kL + 0.3f * kPx), y1 = i32(kB - 0.0866f * kPx) + 2, y0 = y1 - i32(0.3f * kPx);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_GT(Count(pictures[i], references[i], x0, y0, x1, y1, 12.0f, Greyish), 150) << "grey segments " << i;
        EXPECT_GT(Count(pictures[i], references[i], x0, y0, x1, y1, 12.0f, Coloured), 10) << "coloured dots " << i;
    }
    // Nothing of it right of the map or above it.
    EXPECT_EQ(Count(pictures[0], references[0], i32(kL + 0.4f * kPx), y0, i32(kR), y1, 12.0f, Any), 0);
    // The player's dot covers more at the large step.
    const i32 big = Count(pictures[0], references[0], x0, y0, x1, y1, 6.0f, Coloured);
    const i32 plain = Count(pictures[1], references[1], x0, y0, x1, y1, 6.0f, Coloured);
    EXPECT_GT(big, plain + 20) << big << " " << plain;
}

TEST_F(RaceInfoPictures, TheGapRowsHoldNamesAndGaps) {
    // The reference moves the rows to the bottom of the view.
    Race("gaps", {"--players", "1", "--phases", "none", "--set", "overlays/map/show=0"}, {},
         {"--set", "overlays/rider_diff/inset_y=0.6"}, {300});
    // The lap counter's row (0.03 high at the same corner) is the
    // reference's: no gap row lies over it, and the rows start below it.
    const i32 counterBottom = i32(kT + 0.03f * kPx);
    EXPECT_EQ(Count(pictures[0], references[0], i32(kL), i32(kT), i32(kL + 0.2308f * kPx), counterBottom, 40.0f, Any),
              0)
        << "the lap counter clear of the rows";
    const i32 top = i32(kT + (0.03f + 0.0026f) * kPx), line = 14;
    const i32 nameX0 = i32(kL), nameX1 = i32(kL + 0.11f * kPx);
    const i32 gapX0 = i32(kL + 0.15f * kPx), gapX1 = i32(kL + 0.2308f * kPx);
    // The player starts on pole: the row of the rider behind (the second)
    // holds a name and a gap.
    const i32 y0 = top + line + 2, y1 = y0 + line + 4;
    EXPECT_GT(Count(pictures[0], references[0], nameX0, y0, nameX1, y1, 40.0f, Any), 10) << "the name";
    EXPECT_GT(Count(pictures[0], references[0], gapX0, y0, gapX1, y1, 40.0f, Any), 10) << "the gap";
}

TEST_F(RaceInfoPictures, ATriggeredMessageShowsInItsBox) {
    Race("message", {"--players", "1", "--phases", "none", "--set", "overlays/messages/message=Rider crashed"},
         {"--set", "overlays/messages/trigger=1"}, {}, {60});
    // The box: 0.1925 in from each side, from 0.1467 below the top.
    const i32 x0 = i32(kL + 0.1925f * kPx), x1 = i32(kR - 0.1925f * kPx), y0 = i32(kT + 0.1467f * kPx);
    const i32 text = Count(pictures[0], references[0], x0, y0, x1, y0 + 30, 60.0f,
                           [](const Rgb& h, const Rgb&) { return h.r > 200 && h.g > 200 && h.b > 200; });
    EXPECT_GT(text, 40) << "white text pixels";
    EXPECT_EQ(Count(pictures[0], references[0], x0, y0 + 60, x1, y0 + 120, 30.0f, Any), 0) << "one line only";
}

TEST_F(RaceInfoPictures, TheTurnArrowReddensAsTheRiderHoldsTheThrottleIntoATurn) {
    const std::vector<i32> steps = {450, 480, 510};
    Race("arrow", {"--players", "1", "--phases", "none", "--set", "overlays/map/show=0"}, {},
         {"--set", "gamedata/player/0/showarrows=0"}, steps, "race_info_accelerate.txt");
    // The arrow's box at the top centre of the safe area.
    const i32 x0 = 320 - 40, x1 = 320 + 40, y0 = i32(kT), y1 = i32(kT) + 80;
    i32 reddest = 0;
    for (size_t i = 0; i < steps.size(); ++i) {
        const i32 red = Count(pictures[i], references[i], x0, y0, x1, y1, 20.0f,
                              [](const Rgb& h, const Rgb&) { return h.r > h.g + 40 && h.r > h.b + 40; });
        reddest = std::max(reddest, red);
    }
    EXPECT_GT(reddest, 100) << "a red arrow at the top centre";
}

// Where an arrow points: its stem is the column the lowest rows of its
// pixels hold; its head and bend lie on the side of the stem that holds
// more of the rest. -1 left, 1 right, 0 no arrow.
i32 ArrowSide(const PngPicture& hud, const PngPicture& ref, i32 x0, i32 y0, i32 x1, i32 y1) {
    i32 top = y1, bottom = y0;
    for (i32 y = y0; y < y1; ++y) {
        for (i32 x = x0; x < x1; ++x) {
            if (Near(At(hud, x, y), At(ref, x, y)) > 40.0f) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    if (bottom - top < 20) return 0;
    f32 sx = 0, n = 0;
    for (i32 y = bottom - (bottom - top) / 4; y <= bottom; ++y) {
        for (i32 x = x0; x < x1; ++x) {
            if (Near(At(hud, x, y), At(ref, x, y)) > 40.0f) sx += f32(x), n += 1;
        }
    }
    const f32 stem = sx / std::max(n, 1.0f);
    i32 left = 0, right = 0;
    for (i32 y = top; y <= bottom; ++y) {
        for (i32 x = x0; x < x1; ++x) {
            if (Near(At(hud, x, y), At(ref, x, y)) <= 40.0f || std::fabs(f32(x) - stem) < 8.0f) continue;
            (f32(x) < stem ? left : right) += 1;
        }
    }
    if (left > 2 * right) return -1;
    if (right > 2 * left) return 1;
    return 0;
}

// The centre of the player's dot on the map (reddish pixels the map put
// there), or (-1, -1).
struct Spot {
    f32 x = -1, y = -1;
};

Spot DotAt(const PngPicture& hud, const PngPicture& ref) {
    const i32 x0 = i32(kL), x1 = i32(kL + 0.3f * kPx), y1 = i32(kB - 0.0866f * kPx) + 2, y0 = y1 - i32(0.3f * kPx);
    f32 sx = 0, sy = 0, n = 0;
    for (i32 y = y0; y < y1; ++y) {
        for (i32 x = x0; x < x1; ++x) {
            const Rgb h = At(hud, x, y);
            if (Near(h, At(ref, x, y)) > 12.0f && h.r > h.g + 40 && h.r > h.b + 40) sx += f32(x), sy += f32(y), n += 1;
        }
    }
    return n < 10 ? Spot{} : Spot{sx / n, sy / n};
}

TEST_F(RaceInfoPictures, TheArrowsAndTheMapTurnTheWayTheRoadDoes) {
    // The first circuit ridden alone by the autopilot: at step 400 the first
    // turn, a left-hander, comes up (its grab at 700 shows the road bending
    // left); at 1400 a right hairpin. The map's dot rounds the first turn
    // between 300 and 900.
    const std::vector<i32> steps = {300, 400, 500, 900, 1400};
    Race("turns", {"--players", "1", "--bikes", "1", "--phases", "none"}, {},
         {"--set", "gamedata/player/0/showarrows=0", "--set", "overlays/map/show=0"}, steps);
    const i32 x0 = 320 - 60, x1 = 320 + 60, y0 = i32(kT), y1 = i32(kT) + 90;
    EXPECT_EQ(ArrowSide(pictures[1], references[1], x0, y0, x1, y1), -1) << "the left turn's arrow points left";
    EXPECT_EQ(ArrowSide(pictures[4], references[4], x0, y0, x1, y1), 1) << "the right hairpin's arrow points right";
    // On the map (y down the screen) the dot turns anticlockwise: left.
    const Spot a = DotAt(pictures[0], references[0]), b = DotAt(pictures[2], references[2]),
               c = DotAt(pictures[3], references[3]);
    ASSERT_GE(a.x, 0.0f);
    ASSERT_GE(b.x, 0.0f);
    ASSERT_GE(c.x, 0.0f);
    const f32 turn = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
    EXPECT_LT(turn, -50.0f) << "the map turns left with the road: " << a.x << "," << a.y << " " << b.x << "," << b.y
                            << " " << c.x << "," << c.y;
}

TEST_F(RaceInfoPictures, ThePracticeDemoLapShowsItsPanel) {
    Race("demolap",
         {"--players", "1", "--mode", "gp_practice", "--start", "practice", "--phases", "all", "--set",
          "game/phase/demo_lap=1", "--set", "overlays/map/show=0"},
         {}, {"--set", "overlays/render=0"}, {200});
    const PngPicture &hud = pictures[0], &ref = references[0];
    // The dark red strips of the gear and speed panels.
    const i32 strip = Count(hud, ref, i32(kL), i32(kT), i32(kL + 0.2f * kPx), i32(kT + 0.14f * kPx), 10.0f,
                            [](const Rgb& h, const Rgb&) { return Near(h, Rgb{100, 0, 15}) <= 12; });
    EXPECT_GT(strip, 500) << "dark red strips";
    // The gears in grey (the bike stands in neutral: none lit) and the
    // speed in yellow.
    const i32 grey = Count(hud, ref, i32(kL), i32(kT + 0.021f * kPx), i32(kL + 0.2f * kPx), i32(kT + 0.05f * kPx),
                           20.0f, [](const Rgb& h, const Rgb&) { return h.r > 120 && Greyish(h, h); });
    EXPECT_GT(grey, 20) << "the gears";
    const i32 yellow = Count(hud, ref, i32(kL), i32(kT + 0.09f * kPx), i32(kL + 0.2f * kPx), i32(kT + 0.12f * kPx),
                             20.0f, [](const Rgb& h, const Rgb&) { return h.r > 150 && h.g > 150 && h.b < 90; });
    EXPECT_GT(yellow, 5) << "the speed";
    // The big name across the middle.
    const i32 name = Count(hud, ref, 120, i32(kT + 0.52f * kPx), 520, i32(kT + 0.6f * kPx), 60.0f,
                           [](const Rgb& h, const Rgb&) { return h.r > 200 && h.g > 200 && h.b > 200; });
    EXPECT_GT(name, 300) << "the circuit's name";
    // The outline at the right with the stretch the rider is in lit.
    const i32 cx = i32(kR - 0.205f * kPx), cy = i32(0.3923f * kPx);
    const i32 lit = Count(hud, ref, cx - 130, cy - 130, cx + 130, cy + 130, 10.0f,
                          [](const Rgb& h, const Rgb&) { return Near(h, Rgb{243, 244, 162}) <= 14; });
    EXPECT_GT(lit, 10) << "the stretch the rider is in";
    // The outline itself: black with a grey edge.
    const i32 edge = Count(hud, ref, cx - 130, cy - 130, cx + 130, cy + 130, 30.0f,
                           [](const Rgb& h, const Rgb&) { return h.r < 30 && h.g < 30 && h.b < 30; });
    EXPECT_GT(edge, 200) << "the black outline";
}

}  // namespace race_info_pictures_test
