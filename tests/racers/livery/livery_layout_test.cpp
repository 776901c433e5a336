// Laying out a livery's text: glyph places for each orientation, spaces,
// characters the font does not hold (a space), a three-character number at
// all three of a bike's places, and the halving from level to level.
#include <gtest/gtest.h>

#include <cstring>

#include "racers/livery/livery_layout.h"

namespace livery_layout_test {

// A font of count glyphs, glyph g of (8 + g) x 12 texels, one level.
Livery::Font Font(u32 count) {
    Livery::Font f;
    f.glyphs.resize(count);
    for (u32 g = 0; g < count; ++g) {
        f.glyphs[g].width = i32(8 + g);
        f.glyphs[g].height = 12;
        f.glyphs[g].levels = 1;
        f.glyphs[g].level[0].assign(size_t(8 + g) * 12, 255);
    }
    return f;
}

Livery::TextPlacement At(i32 orientation, f32 spacing = 1.0f) {
    return Livery::TextPlacement{100, 60, orientation, spacing, 0, '0'};
}

TEST(LiveryLayout, TheFourOrientations) {
    const Livery::Font font = Font(10);
    struct Case {
        const char* what;
        i32 orientation;
        // First and second glyph: left, top, width, height.
        i32 g0[4], g1[4];
    };
    // "12": widths 9 and 10, total 19; pen from x - 9.
    const Case cases[] = {
        {"0: left to right", 0, {91, 54, 9, 12}, {100, 54, 10, 12}},
        {"2: turned over, right to left", 2, {101, 54, 9, 12}, {90, 54, 10, 12}},
        // Odd: laid out along y about (60, 100), then turned.
        {"1: down the texture", 1, {94, 51, 12, 9}, {94, 60, 12, 10}},
        {"3: up the texture", 3, {94, 61, 12, 9}, {94, 50, 12, 10}},
    };
    for (const Case& c : cases) {
        Livery::Layout layout;
        Livery::LayOut(At(c.orientation), "12", font, 0, &layout);
        ASSERT_EQ(layout.count, 2u) << c.what;
        const Livery::GlyphPlacement& a = layout.glyphs[0];
        const Livery::GlyphPlacement& b = layout.glyphs[1];
        EXPECT_TRUE(a.used && b.used) << c.what;
        EXPECT_EQ(a.orientation, c.orientation) << c.what;
        const i32 gotA[4] = {a.left, a.top, a.width, a.height}, gotB[4] = {b.left, b.top, b.width, b.height};
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(gotA[k], c.g0[k]) << c.what << " first glyph field " << k;
            EXPECT_EQ(gotB[k], c.g1[k]) << c.what << " second glyph field " << k;
        }
    }
}

TEST(LiveryLayout, ASpaceLeavesNoGap) {
    const Livery::Font font = Font(10);
    Livery::Layout spaced, plain;
    Livery::LayOut(At(0, 0.75f), "1 2", font, 0, &spaced);
    Livery::LayOut(At(0, 0.75f), "12", font, 0, &plain);
    ASSERT_EQ(spaced.count, 3u);
    EXPECT_FALSE(spaced.glyphs[1].used);
    EXPECT_EQ(spaced.glyphs[0].left, plain.glyphs[0].left);
    EXPECT_EQ(spaced.glyphs[2].left, plain.glyphs[1].left);
    EXPECT_EQ(spaced.glyphs[2].top, plain.glyphs[1].top);
}

TEST(LiveryLayout, CharactersOutsideTheFontAreSpaces) {
    // Records come from saves and peers: a letter on a bike, a digit on a
    // rider, a byte above 127 take no glyph (and read none past the font).
    const Livery::Font digits = Font(10), letters = Font(26);
    struct Case {
        const char* what;
        Livery::TextPlacement placement;
        const Livery::Font* font;
        const char* text;
        bool used[3];
    };
    const Livery::TextPlacement rider = Livery::RiderPlacement();
    const Case cases[] = {
        {"a letter on a bike", At(0), &digits, "1A2", {true, false, true}},
        {"a byte past '9'", At(0), &digits, "9:", {true, false, false}},
        {"a byte below '0'", At(0), &digits, "/0", {false, true, false}},
        {"a byte above 127", At(0), &digits, "\xE9" "5", {false, true, false}},
        {"a digit on a rider", rider, &letters, "A1Z", {true, false, true}},
        {"a lower-case letter on a rider", rider, &letters, "aB", {false, true, false}},
    };
    for (const Case& c : cases) {
        Livery::Layout layout;
        Livery::LayOut(c.placement, c.text, *c.font, 0, &layout);
        ASSERT_EQ(layout.count, u32(std::strlen(c.text))) << c.what;
        for (u32 k = 0; k < layout.count; ++k) {
            EXPECT_EQ(layout.glyphs[k].used, c.used[k]) << c.what << " character " << k;
            if (layout.glyphs[k].used) {
                const Livery::Bitmap* g = layout.glyphs[k].glyph;
                EXPECT_TRUE(g >= c.font->glyphs.data() && g < c.font->glyphs.data() + c.font->glyphs.size()) << c.what;
            }
        }
    }
}

TEST(LiveryLayout, AThreeDigitNumberIsDrawnAtEveryBikePlace) {
    const Livery::Font font = Font(10);
    for (u32 base = 0; base < Livery::kBases; ++base) {
        Livery::Layout layout;
        const Livery::TextPlacement* p = Livery::BikePlacements(base);
        for (u32 i = 0; i < 3; ++i) Livery::LayOut(p[i], "123", font, 0, &layout);
        ASSERT_EQ(layout.count, 9u) << "base " << base;
        for (u32 k = 0; k < 9; ++k) EXPECT_TRUE(layout.glyphs[k].used) << "base " << base << " glyph " << k;
        // The third place holds the same three glyphs as the first.
        for (u32 k = 0; k < 3; ++k) EXPECT_EQ(layout.glyphs[6 + k].glyph, layout.glyphs[k].glyph);
    }
    // A fourth place finds no slot left: nothing is written past the table.
    Livery::Layout full;
    for (u32 i = 0; i < 4; ++i) Livery::LayOut(At(0), "123", font, 0, &full);
    EXPECT_EQ(full.count, Livery::kGlyphSlots);
}

TEST(LiveryLayout, GlyphsHalveEachLevelUntilTheyDrop) {
    const Livery::Font font = Font(10);
    Livery::Layout layout;
    Livery::LayOut(At(0), "1", font, 0, &layout);  // 9 x 12 at (96, 54)
    const i32 widths[] = {9, 4, 2, 1, 0};
    for (int level = 0; level < 5; ++level) {
        const Livery::GlyphPlacement& g = layout.glyphs[0];
        if (widths[level] == 0) {
            EXPECT_FALSE(g.used) << "level " << level << ": its width reached 0";
            break;
        }
        EXPECT_TRUE(g.used) << "level " << level;
        EXPECT_EQ(g.width, widths[level]) << "level " << level;
        EXPECT_EQ(g.left, 96 >> level) << "level " << level;
        Livery::HalveLayout(&layout);
    }
}

TEST(LiveryLayout, APreviewLaysOutAtHalfTheSize) {
    const Livery::Font font = Font(10);
    Livery::Layout full, half;
    Livery::LayOut(At(0), "1", font, 0, &full);
    Livery::LayOut(At(0), "1", font, 1, &half);
    // The same glyph (a preview's font is loaded smaller) about (50, 30).
    EXPECT_EQ(half.glyphs[0].left, 50 - 4);
    EXPECT_EQ(half.glyphs[0].top, 30 - 6);
    EXPECT_EQ(full.glyphs[0].left, 100 - 4);
}

}  // namespace livery_layout_test
