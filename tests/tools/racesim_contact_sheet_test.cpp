// The race program's contact sheet: one picture of every camera kind of one
// race, 22 tiles in six columns, each labelled with its number. Every tile
// shows a picture (not blank) and no two tiles are alike.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/support/png_file.h"
#include "tests/tools/racesim_fixture.h"

namespace {

using racesim_fixture::Outcome;
using racesim_fixture::RaceSimRun;
using TestSupport::PngPicture;

constexpr u32 kTileW = 160, kTileH = 120, kColumns = 6, kKinds = 22;

f32 Luma(const u8* c) { return 0.299f * f32(c[0]) + 0.587f * f32(c[1]) + 0.114f * f32(c[2]); }

// A tile's luminances below its label's corner.
std::vector<f32> Tile(const PngPicture& p, u32 kind) {
    std::vector<f32> out;
    const u32 ox = (kind % kColumns) * kTileW, oy = (kind / kColumns) * kTileH;
    for (u32 y = 20; y < kTileH; ++y) {
        for (u32 x = 0; x < kTileW; ++x) out.push_back(Luma(p.At(ox + x, oy + y)));
    }
    return out;
}

TEST_F(RaceSimRun, TheContactSheetShowsEveryCameraKindOnce) {
    const std::string png = folder_ + "sheet.png";
    const Outcome run = Race({"--bikes", "6", "--laps", "2", "--phases", "all", "--set", "track/aniso/opaque=none",
                              "--set", "track/aniso/masked=none", "--set", "track/aniso/road=none", "--set",
                              "track/aniso/crowd=none", "--set", "track/aniso/alpha=none", "--contact-sheet", png});
    ASSERT_EQ(run.status, 0) << run.out << Read(folder_ + "err.txt");
    PngPicture sheet;
    ASSERT_TRUE(TestSupport::ReadPng(png, &sheet));
    ASSERT_EQ(sheet.width, kTileW * kColumns);
    ASSERT_EQ(sheet.height, kTileH * 4);
    std::vector<std::vector<f32>> tiles;
    for (u32 k = 0; k < kKinds; ++k) {
        tiles.push_back(Tile(sheet, k));
        f64 mean = 0, square = 0;
        for (f32 v : tiles.back()) {
            mean += v;
            square += f64(v) * v;
        }
        mean /= f64(tiles.back().size());
        const f64 spread = std::sqrt(std::max(0.0, square / f64(tiles.back().size()) - mean * mean));
        EXPECT_GT(mean, 15.0) << "kind " << k << " is dark";
        EXPECT_GT(spread, 8.0) << "kind " << k << " is flat";
        // Its number in the corner: white pixels of the label.
        u32 white = 0;
        const u32 ox = (k % kColumns) * kTileW, oy = (k / kColumns) * kTileH;
        for (u32 y = 2; y < 18; ++y) {
            for (u32 x = 2; x < 26; ++x) white += Luma(sheet.At(ox + x, oy + y)) > 240.0f ? 1 : 0;
        }
        EXPECT_GT(white, 10u) << "kind " << k << " has no label";
    }
    for (u32 a = 0; a < kKinds; ++a) {
        for (u32 b = a + 1; b < kKinds; ++b) {
            f64 diff = 0;
            for (size_t i = 0; i < tiles[a].size(); ++i) diff += std::fabs(tiles[a][i] - tiles[b][i]);
            diff /= f64(tiles[a].size());
            EXPECT_GT(diff, 2.0) << "kinds " << a << " and " << b << " look alike";
        }
    }
}

}  // namespace
