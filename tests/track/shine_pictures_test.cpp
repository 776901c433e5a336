// The bikes' and riders' shine in real races drawn by the race program: the
// same frame with the shine and with every shine variable at 0. The shine
// brightens the followed bike's paint and its rider a little and washes
// neither out; the cockpit's dash, matte, stays as it is. A third race with
// every bike damaged shows the damage layer's tint. In the race's light the
// cockpit's mirrors are dark glass and the leathers keep their colours.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/png_file.h"
#include "tests/support/wait_limits.h"

namespace shine_pictures_test {

namespace fs = std::filesystem;
using TestSupport::PngPicture;

struct Box {
    i32 x0, y0, x1, y1;
};

f32 Level(const u8* c) { return (f32(c[0]) + f32(c[1]) + f32(c[2])) / 3.0f; }

f32 MeanLevel(const PngPicture& p, const Box& b) {
    f64 sum = 0;
    i32 n = 0;
    for (i32 y = b.y0; y < b.y1; ++y) {
        for (i32 x = b.x0; x < b.x1; ++x, ++n) sum += Level(p.At(u32(x), u32(y)));
    }
    return n ? f32(sum / n) : 0.0f;
}

// Pixels of a box at least `by` brighter in a than in b.
i32 BrighterPixels(const PngPicture& a, const PngPicture& b, const Box& box, f32 by) {
    i32 n = 0;
    for (i32 y = box.y0; y < box.y1; ++y) {
        for (i32 x = box.x0; x < box.x1; ++x) {
            n += Level(a.At(u32(x), u32(y))) - Level(b.At(u32(x), u32(y))) >= by ? 1 : 0;
        }
    }
    return n;
}

// Pixels of a box at least `by` brighter in a than in b and at least 240 in a.
i32 WashedPixels(const PngPicture& a, const PngPicture& b, const Box& box, f32 by) {
    i32 n = 0;
    for (i32 y = box.y0; y < box.y1; ++y) {
        for (i32 x = box.x0; x < box.x1; ++x) {
            const f32 la = Level(a.At(u32(x), u32(y)));
            n += la >= 240.0f && la - Level(b.At(u32(x), u32(y))) >= by ? 1 : 0;
        }
    }
    return n;
}

class ShinePictures : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/velkor-shine-XXXXXX";
        folder_ = mkdtemp(tmpl);
        folder_ += "/";
    }
    void TearDown() override {
        if (!HasFailure()) {
            std::error_code ec;
            fs::remove_all(folder_, ec);
        }
    }
    // One short race in the sun; the chase and cockpit pictures at the end.
    void Race(const std::string& name, const std::vector<std::string>& args) {
        std::vector<std::string> argv = {std::string(VELKOR_BINARY_DIR) + "/velkor_racesim", "--track",
                                         "circuit09_2002", "--bikes", "6", "--laps", "2", "--phases", "none",
                                         "--max-steps", "150", "--set", "overlays/render=0", "--set",
                                         "game/weather=sunny"};
        for (const char* pass : {"opaque", "masked", "road", "crowd", "alpha"}) {
            argv.insert(argv.end(), {"--set", std::string("track/aniso/") + pass + "=none"});
        }
        argv.insert(argv.end(), args.begin(), args.end());
        argv.insert(argv.end(), {"--png-chase", folder_ + name + "_chase.png", "--png-cockpit",
                                 folder_ + name + "_cockpit.png"});
        TestSupport::ChildProcess child;
        ASSERT_TRUE(child.Start(argv,
                                TestSupport::ChildEnvironment({"VELKOR_HEADLESS=1", "VELKOR_AUDIO=null",
                                                               "LP_NUM_THREADS=2"}),
                                folder_ + name + "_out.txt", folder_ + name + "_err.txt"));
        ASSERT_EQ(child.Wait(TestSupport::kRunLimit), 0) << name;
        ASSERT_TRUE(TestSupport::ReadPng(folder_ + name + "_chase.png", &chase[name])) << name;
        ASSERT_TRUE(TestSupport::ReadPng(folder_ + name + "_cockpit.png", &cockpit[name])) << name;
        ASSERT_EQ(chase[name].width, 640u);
        ASSERT_EQ(cockpit[name].width, 640u);
    }
    std::string folder_;
    std::map<std::string, PngPicture> chase, cockpit;
};

TEST_F(ShinePictures, PaintShinesAndTheDashStaysMatte) {
    Race("shine", {});
    std::vector<std::string> off;
    for (const char* part : {"bike", "wheel", "rider"}) {
        off.insert(off.end(), {"--set", std::string("display/shine/sunny/") + part + "=0"});
    }
    Race("plain", off);
    const PngPicture &dash = cockpit["shine"], &plainDash = cockpit["plain"];
    const PngPicture &view = chase["shine"], &plainView = chase["plain"];
    // The cockpit's dash (the block under the rev counter) and the followed
    // rider and bike in the chase view.
    const Box dashBox{225, 350, 415, 420}, riderBox{292, 200, 348, 290}, bikeBox{300, 255, 340, 370};
    for (const Box* b : {&riderBox, &bikeBox}) {
        const f32 on = MeanLevel(view, *b), plain = MeanLevel(plainView, *b);
        std::printf("box at %d,%d: level %.1f with the shine, %.1f without\n", b->x0, b->y0, on, plain);
        SCOPED_TRACE(::testing::Message() << "box at " << b->x0 << "," << b->y0);
        // A shine shows: brighter, never darker, and not washed out.
        EXPECT_GT(on - plain, 1.5f);
        EXPECT_LT(on - plain, 30.0f);
        // (the nearest bike's finest mesh gives its highlights a sharp edge:
        // a few pixels in a hundred may brighten by more than 20)
        EXPECT_LT(WashedPixels(view, plainView, *b, 20.0f), (b->x1 - b->x0) * (b->y1 - b->y0) / 40);
    }
    EXPECT_GT(BrighterPixels(view, plainView, bikeBox, 6.0f), 200) << "the paint's gloss";
    // The dash is matte: the shine set-up leaves it as it was.
    std::printf("dash: level %.1f with the shine, %.1f without\n", MeanLevel(dash, dashBox),
                MeanLevel(plainDash, dashBox));
    EXPECT_LT(std::fabs(MeanLevel(dash, dashBox) - MeanLevel(plainDash, dashBox)), 1.0f);
    EXPECT_LT(BrighterPixels(dash, plainDash, dashBox, 4.0f), 50);
    // Damaged, the bike takes the scratches' grey tint over its paint.
    Race("damaged", {"--damage", "1"});
    const PngPicture& damaged = chase["damaged"];
    std::printf("bike: level %.1f damaged, %.1f whole\n", MeanLevel(damaged, bikeBox), MeanLevel(view, bikeBox));
    EXPECT_GT(BrighterPixels(view, damaged, bikeBox, 12.0f), 300) << "the damage tint";
    // The rest of the picture is the same race: no black or empty frame.
    EXPECT_GT(MeanLevel(view, {0, 0, 640, 480}), 40.0f);
    EXPECT_GT(MeanLevel(dash, {0, 0, 640, 480}), 40.0f);
}

// Pixels of a box whose every channel is above `above`: pale, near white.
i32 PalePixels(const PngPicture& p, const Box& box, u8 above) {
    i32 n = 0;
    for (i32 y = box.y0; y < box.y1; ++y) {
        for (i32 x = box.x0; x < box.x1; ++x) {
            const u8* c = p.At(u32(x), u32(y));
            n += std::min({c[0], c[1], c[2]}) > above ? 1 : 0;
        }
    }
    return n;
}

// The cockpit's mirrors show dark glass inside their housings (a pale
// tint doubled by the dash's colour came out white: level 200 and more),
// and the followed rider's chest and arms are in the suit's colours (lit
// as if twice as bright, a third of them came out pale).
TEST_F(ShinePictures, TheMirrorsAreDarkGlassAndTheLeathersKeepTheirColours) {
    Race("look", {});
    const PngPicture &dash = cockpit["look"], &view = chase["look"];
    for (const Box& glass : {Box{108, 322, 166, 342}, Box{470, 322, 530, 342}}) {
        SCOPED_TRACE(::testing::Message() << "mirror at " << glass.x0 << "," << glass.y0);
        const f32 level = MeanLevel(dash, glass);
        EXPECT_LT(level, 140.0f);
        EXPECT_GT(level, 30.0f) << "a mirror, not a hole";
        EXPECT_LT(PalePixels(dash, glass, 200), (glass.x1 - glass.x0) * (glass.y1 - glass.y0) / 20);
    }
    const Box leathers{300, 205, 340, 240};
    const i32 area = (leathers.x1 - leathers.x0) * (leathers.y1 - leathers.y0);
    const i32 pale = PalePixels(view, leathers, 170);
    std::printf("leathers: %d pale pixels of %d, level %.1f\n", pale, area, MeanLevel(view, leathers));
    EXPECT_LT(pale, area / 6);
    EXPECT_GT(MeanLevel(view, leathers), 50.0f) << "a lit rider, not a dark one";
}

}  // namespace shine_pictures_test
