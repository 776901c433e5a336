// What a rider sees of a circuit, probed in pictures: the track view's
// start lines of the seventeen circuits under cloud and a chase picture of
// a race in a turn. The road's texture varies within the road; the kerb's red and
// white stripes alternate along the turn; the cloudy sky holds clouds;
// and the upper halves of every two circuits' start lines (stands,
// buildings, gantry, trees, hills) differ by their mean colours over a
// coarse grid; the
// training circuit's evening has a red sky and its light on the ground.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/png_file.h"
#include "tests/support/wait_limits.h"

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

// The least mean difference of two start lines' upper halves, per cell
// and channel (0..255). Under cloud the sky fills most of the upper half
// and comes in few kinds: start lines that shared one plan (stand on one
// side, pits on the other, one gantry) came as close as 6.3; each plan of
// its own keeps every pair above 9.
constexpr f64 kStartLinesApart = 8.0;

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
    // The runs side by side: the seventeen start lines under cloud (the
    // training circuit's second weather is an evening), on a contact sheet
    // and as pictures of their own, and a race.
    TestSupport::ChildProcess sheet, race;
    std::vector<std::string> view = {bin + "/velkor_trackview", "--sheet", folder_ + "sheet.png", bin, "1", folder_};
    std::vector<std::string> argv = {bin + "/velkor_racesim", "--track", "circuit01_2002", "--bikes", "6", "--laps", "1",
                                     "--max-steps", "1500", "--camera", "1", "--set", "overlays/render=0",
                                     "--grab", "1500:" + folder_ + "turn.png"};
    for (const char* pass : {"opaque", "masked", "road", "crowd", "alpha"}) {
        for (std::vector<std::string>* run : {&view, &argv}) {
            run->insert(run->end(), {"--set", std::string("track/aniso/") + pass + "=none"});
        }
    }
    ASSERT_TRUE(Start(sheet, view, "sheet"));
    ASSERT_TRUE(Start(race, argv, "race"));
    ASSERT_EQ(sheet.Wait(TestSupport::kRunLimit), 0);
    ASSERT_EQ(race.Wait(TestSupport::kRunLimit), 0);

    PngPicture a, b, turn, evening, starts;
    ASSERT_TRUE(TestSupport::ReadPng(folder_ + "sheet.png", &starts));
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

    // Every pair of the seventeen start lines on the sheet (tiles of
    // 160 x 120, six to a row): the upper halves' mean colours over 4 x 2
    // cells differ.
    ASSERT_EQ(starts.width, 960u);
    ASSERT_EQ(starts.height, 360u);
    std::vector<std::array<f64, 24>> cells(17);
    for (u32 t = 0; t < 17; ++t) {
        const u32 ox = (t % 6) * 160, oy = (t / 6) * 120;
        for (u32 cell = 0; cell < 8; ++cell) {
            const u32 x0 = ox + (cell % 4) * 40, y0 = oy + (cell / 4) * 30;
            for (u32 y = y0; y < y0 + 30; ++y) {
                for (u32 x = x0; x < x0 + 40; ++x) {
                    for (u32 k = 0; k < 3; ++k) cells[t][cell * 3 + k] += starts.At(x, y)[k] / 1200.0;
                }
            }
        }
    }
    f64 closest = 1e9;
    for (u32 p = 0; p < 17; ++p) {
        for (u32 q = p + 1; q < 17; ++q) {
            f64 d = 0;
            for (u32 k = 0; k < 24; ++k) d += std::fabs(cells[p][k] - cells[q][k]) / 24.0;
            closest = std::min(closest, d);
            EXPECT_GT(d, kStartLinesApart) << "start lines " << p << " and " << q << " look alike";
        }
    }
    std::printf("the two most alike start lines differ by %.1f levels\n", closest);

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

    // Its light falls on the ground too: the road ahead of the grid warm
    // (red over blue) where the cloudy day's is grey-blue, and the grass
    // beside it yellower.
    auto mean = [](const PngPicture& p, u32 x0, u32 y0, u32 x1, u32 y1) {
        std::array<f64, 3> m{};
        for (u32 y = y0; y < y1; ++y) {
            for (u32 x = x0; x < x1; ++x) {
                for (int k = 0; k < 3; ++k) m[size_t(k)] += p.At(x, y)[k];
            }
        }
        for (f64& v : m) v /= f64((x1 - x0) * (y1 - y0));
        return m;
    };
    const std::array<f64, 3> road = mean(evening, 280, 400, 380, 470), dayRoad = mean(a, 280, 400, 380, 470);
    EXPECT_GT(road[0] - road[2], 15.0) << "the evening's road is not lit red";
    EXPECT_LT(dayRoad[0] - dayRoad[2], 5.0);
    const std::array<f64, 3> grass = mean(evening, 0, 300, 150, 400);
    EXPECT_GT(grass[0] / std::max(1.0, grass[1]), 0.65) << "the evening's grass is not lit red";
}

}  // namespace track_view_pictures_test
