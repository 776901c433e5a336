// The roster riders' faces and badges: each drawn from its row, told apart
// from the others, laid out on one contact sheet (build/roster_pictures.png)
// to look at.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "career/roster_table.h"
#include "platform/gfx/png_writer.h"
#include "tools/riders/roster_pictures.h"

namespace {

using TexWriter::Rgba;

struct Picture {
    i32 w = 0, h = 0;
    std::vector<Rgba> pixels;
    const Rgba& At(i32 x, i32 y) const { return pixels[size_t(y * w + x)]; }
};

Picture Draw(const TexWriter::TexDesc& recipe) {
    Picture p;
    p.w = recipe.width;
    p.h = recipe.height;
    for (i32 y = 0; y < p.h; ++y) {
        for (i32 x = 0; x < p.w; ++x) p.pixels.push_back(recipe.pixel(0, 0, x, y, p.w, p.h));
    }
    return p;
}

i32 Luma(const Rgba& c) { return (299 * c.r + 587 * c.g + 114 * c.b) / 1000; }

TEST(RosterPictures, FacesAndBadgesForEveryRiderOnAContactSheet) {
    constexpr i32 kColumns = 11;
    const i32 cellW = RosterPictures::kFaceSize, cellH = RosterPictures::kFaceSize + RosterPictures::kLogoHeight;
    const i32 sheetW = cellW * kColumns, sheetH = cellH * 2;
    std::vector<u8> sheet(size_t(sheetW * sheetH * 4), 96);
    std::set<std::vector<u8>> faces;
    for (i32 row = 0; row < RosterTable::kRiders; ++row) {
        const Picture face = Draw(RosterPictures::Face(row));
        const Picture logo = Draw(RosterPictures::Logo(row));
        ASSERT_EQ(face.w, RosterPictures::kFaceSize);
        ASSERT_EQ(logo.h, RosterPictures::kLogoHeight);
        // The face: opaque; the eyes' whites bright and their pupils dark at
        // their places; the skin of the cheek between them.
        for (const Rgba& c : face.pixels) ASSERT_EQ(c.a, 255) << row;
        EXPECT_GT(Luma(face.At(51, 57)), 200) << "left eye white of row " << row;
        EXPECT_LT(Luma(face.At(54, 57)), 70) << "left pupil of row " << row;
        const Rgba cheek = face.At(64, 62);
        EXPECT_GT(cheek.r, cheek.b) << "skin of row " << row;
        std::vector<u8> bytes;
        for (const Rgba& c : face.pixels) bytes.insert(bytes.end(), {c.r, c.g, c.b});
        faces.insert(bytes);
        // The badge: clear corners, the shield in the livery's colour, ink
        // in the digits' cells.
        EXPECT_EQ(logo.At(1, 1).a, 0) << row;
        EXPECT_EQ(logo.At(126, 62).a, 0) << row;
        const u32 colour = RosterTable::Get(row).colour;
        const Rgba side = logo.At(14, 34);
        EXPECT_EQ(side.a, 255) << row;
        EXPECT_NEAR(side.r, i32(colour >> 16 & 0xFF), 60) << row;
        EXPECT_NEAR(side.g, i32(colour >> 8 & 0xFF), 60) << row;
        // Ink: far from the shield's own colour.
        i32 ink = 0;
        const i32 shieldLuma = Luma(logo.At(20, 20));
        for (i32 y = 8; y < 44; ++y) {
            for (i32 x = 34; x < 100; ++x) ink += std::abs(Luma(logo.At(x, y)) - shieldLuma) > 80;
        }
        EXPECT_GT(ink, 150) << "the number's digits of row " << row;

        const i32 ox = (row % kColumns) * cellW, oy = (row / kColumns) * cellH;
        auto put = [&](const Picture& p, i32 dy) {
            for (i32 y = 0; y < p.h; ++y) {
                for (i32 x = 0; x < p.w; ++x) {
                    const Rgba& c = p.At(x, y);
                    u8* out = &sheet[size_t(((oy + dy + y) * sheetW + ox + x) * 4)];
                    const i32 a = c.a;
                    out[0] = u8((c.r * a + out[0] * (255 - a)) / 255);
                    out[1] = u8((c.g * a + out[1] * (255 - a)) / 255);
                    out[2] = u8((c.b * a + out[2] * (255 - a)) / 255);
                    out[3] = 255;
                }
            }
        };
        put(face, 0);
        put(logo, RosterPictures::kFaceSize);
    }
    EXPECT_EQ(faces.size(), size_t(RosterTable::kRiders)) << "every face its own";
    EXPECT_TRUE(Gfx::WritePng(std::string(VELKOR_BINARY_DIR) + "/roster_pictures.png", u32(sheetW), u32(sheetH), sheet));
}

}  // namespace
