// What a rider sees of a circuit, probed in pictures: the track view's
// start line of two circuits under cloud and a chase picture of a race in
// a turn. The road's texture varies within the road; the kerb's red and
// white stripes alternate along the turn; the cloudy sky holds clouds;
// and the upper halves of the two circuits' start lines (stand, buildings,
// trees, hills) differ by their mean colours over a coarse grid; the
// training circuit's evening has a red sky.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/png_file.h"

namespace track_view_pictures_test {

namespace fs = std::filesystem;
using TestSupport::PngPicture;

f64 Level(const u8* c) { return (f64(c[0]) + f64(c[1]) + f64(c[2])) / 3.0; }

// The spread of the luminance over a box.
f64 Spread(const PngPicture& p, u32 x0, u32 y0, u32 x1, u32 y1) {
    f64 sum = 0, square = 0;
    i32 n = 0;
    for (u32 y = y0; y < y1; ++y) {
        for (u32 x = x0; x < x1; ++x, ++n) {
            const f64 l = Level(p.At(x, y));
            sum += l;
            square += l * l;
        }
    }
    const f64 mean = sum / n;
    return std::sqrt(std::max(0.0, square / n - mean * mean));
}

// The share of a box's pixels that count.
template <typename Count>
f64 Share(const PngPicture& p, u32 x0, u32 y0, u32 x1, u32 y1, Count&& count) {
    i32 n = 0, yes = 0;
    for (u32 y = y0; y < y1; ++y) {
        for (u32 x = x0; x < x1; ++x, ++n) yes += count(p.At(x, y)) ? 1 : 0;
    }
    return n ? f64(yes) / n : 0.0;
}

bool Red(const u8* c) { return c[0] > 140 && c[1] < 100 && c[2] < 100; }
bool White(const u8* c) { return c[0] > 180 && c[1] > 180 && c[2] > 180; }
// Cloud: a pale grey, where the clear sky is blue.
bool Cloud(const u8* c) {
    return Level(c) > 150 && std::max({c[0], c[1], c[2]}) - std::min({c[0], c[1], c[2]}) < 20;
}

class TrackViewPictures : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/velkor-trackview-XXXXXX";
        folder_ = mkdtemp(tmpl);
        folder_ += "/";
    }
    void TearDown() override {
        if (!HasFailure()) {
            std::error_code ec;
            fs::remove_all(folder_, ec);
        }
    }
    bool Start(TestSupport::ChildProcess& child, const std::vector<std::string>& argv, const std::string& name) {
        return child.Start(argv,
                           TestSupport::ChildEnvironment({"VELKOR_HEADLESS=1", "VELKOR_AUDIO=null", "LP_NUM_THREADS=2"}),
                           folder_ + name + "_out.txt", folder_ + name + "_err.txt");
    }
    std::string folder_;
};

TEST_F(TrackViewPictures, RoadKerbsSkyAndScenery) {
    const std::string bin = VELKOR_BINARY_DIR;
    // The runs side by side: three start lines under cloud (the training
    // circuit's second weather is an evening) and a race.
    TestSupport::ChildProcess views[3], race;
    const char* rows[3] = {"0", "5", "16"};
    for (int k = 0; k < 3; ++k) {
        ASSERT_TRUE(Start(views[k], {bin + "/velkor_trackview", bin, folder_, rows[k], "1"}, std::string("view") + rows[k]));
    }
    std::vector<std::string> argv = {bin + "/velkor_racesim", "--track", "circuit01_2002", "--bikes", "6", "--laps", "1",
                                     "--max-steps", "1500", "--camera", "1", "--set", "overlays/render=0",
                                     "--grab", "1500:" + folder_ + "turn.png"};
    for (const char* pass : {"opaque", "masked", "road", "crowd", "alpha"}) {
        argv.insert(argv.end(), {"--set", std::string("track/aniso/") + pass + "=none"});
    }
    ASSERT_TRUE(Start(race, argv, "race"));
    ASSERT_EQ(views[0].Wait(240), 0);
    ASSERT_EQ(views[1].Wait(240), 0);
    ASSERT_EQ(views[2].Wait(240), 0);
    ASSERT_EQ(race.Wait(240), 0);

    PngPicture a, b, turn, evening;
    ASSERT_TRUE(TestSupport::ReadPng(folder_ + "training_2002_cloudy_chase.png", &evening));
    ASSERT_TRUE(TestSupport::ReadPng(folder_ + "circuit01_2002_cloudy_chase.png", &a));
    ASSERT_TRUE(TestSupport::ReadPng(folder_ + "circuit06_2002_cloudy_chase.png", &b));
    ASSERT_TRUE(TestSupport::ReadPng(folder_ + "turn.png", &turn));
    for (const PngPicture* p : {&a, &b, &turn, &evening}) {
        ASSERT_EQ(p->width, 640u);
        ASSERT_EQ(p->height, 480u);
    }

    // The road ahead of the grid's first slot: grain, not a flat grey.
    EXPECT_GT(Spread(a, 250, 430, 400, 478), 6.0);
    EXPECT_GT(Spread(b, 250, 430, 400, 478), 6.0);

    // Clouds in the sky above the start gantry: pale grey, and not flat.
    EXPECT_GT(Share(a, 220, 0, 640, 40, Cloud), 0.1);
    EXPECT_GT(Share(b, 220, 0, 640, 40, Cloud), 0.1);
    EXPECT_GT(Spread(a, 220, 0, 640, 40), 6.0);
    EXPECT_GT(Spread(b, 220, 0, 640, 40), 6.0);

    // The kerb on the turn's inside, to the right of the followed bike: red
    // and white both, and along rows across it the colour changes often.
    EXPECT_GT(Share(turn, 380, 250, 640, 470, Red), 0.05);
    EXPECT_GT(Share(turn, 380, 250, 640, 470, White), 0.05);
    i32 changes = 0;
    for (u32 y = 260; y < 470; y += 10) {
        i32 last = 0;
        for (u32 x = 380; x < 640; ++x) {
            const u8* c = turn.At(x, y);
            const i32 now = Red(c) ? 1 : White(c) ? 2 : last;
            if (last != 0 && now != last) ++changes;
            last = now;
        }
    }
    EXPECT_GE(changes, 12) << "red and white alternate";

    // The two start lines' upper halves: mean colours over 8 x 4 cells.
    f64 differ = 0;
    for (u32 cy = 0; cy < 4; ++cy) {
        for (u32 cx = 0; cx < 8; ++cx) {
            std::array<f64, 3> ma{}, mb{};
            for (u32 y = cy * 60; y < cy * 60 + 60; ++y) {
                for (u32 x = cx * 80; x < cx * 80 + 80; ++x) {
                    for (int k = 0; k < 3; ++k) {
                        ma[size_t(k)] += a.At(x, y)[k];
                        mb[size_t(k)] += b.At(x, y)[k];
                    }
                }
            }
            for (int k = 0; k < 3; ++k) differ += std::fabs(ma[size_t(k)] - mb[size_t(k)]) / (60.0 * 80.0);
        }
    }
    differ /= 32.0;
    EXPECT_GT(differ, 12.0) << "the two circuits' start lines look alike";

    // The evening's sky: red over blue along the top, where the others are grey.
    auto redOverBlue = [](const PngPicture& p) {
        f64 red = 0, blue = 0;
        for (u32 y = 0; y < 40; ++y) {
            for (u32 x = 0; x < 640; ++x) {
                red += p.At(x, y)[0];
                blue += p.At(x, y)[2];
            }
        }
        return (red - blue) / (640.0 * 40.0);
    };
    EXPECT_GT(redOverBlue(evening), 12.0) << "the evening's sky is not red";
    EXPECT_LT(redOverBlue(a), 5.0);
}

}  // namespace track_view_pictures_test
