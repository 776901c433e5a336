// The livery's block writer: source blocks written straight into DXT1 and
// DXT5 (end points converted, indices remapped) decode as the source block
// does, checked with a decoder of this file's own; glyphs drawn over a
// decoded block give the fill and outline colours their codes ask for.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "graphics/texture_settings.h"
#include "racers/livery/livery_blocks.h"

namespace livery_blocks_test {

using Livery::Colour;

struct Rgba {
    int r, g, b, a;
};

Rgba From565(unsigned v) {
    return {int((v >> 11) & 31) * 255 / 31, int((v >> 5) & 63) * 255 / 63, int(v & 31) * 255 / 31, 255};
}

// Four colours (thirds between the end points) or three and transparent.
void Palette(const Rgba& e0, const Rgba& e1, bool four, Rgba pal[4]) {
    pal[0] = e0;
    pal[1] = e1;
    if (four) {
        pal[2] = {(2 * e0.r + e1.r) / 3, (2 * e0.g + e1.g) / 3, (2 * e0.b + e1.b) / 3, 255};
        pal[3] = {(e0.r + 2 * e1.r) / 3, (e0.g + 2 * e1.g) / 3, (e0.b + 2 * e1.b) / 3, 255};
    } else {
        pal[2] = {(e0.r + e1.r) / 2, (e0.g + e1.g) / 2, (e0.b + e1.b) / 2, 255};
        pal[3] = {0, 0, 0, 0};
    }
}

// A plain reading of the block layouts: DXT1 (three colours and transparent
// when the first word is not above the second) or DXT5 (colour part always
// four colours; alpha from its own block).
std::vector<Rgba> Decode(const u8* block, bool dxt5) {
    const u8* c = dxt5 ? block + 8 : block;
    const unsigned w0 = c[0] | c[1] << 8, w1 = c[2] | c[3] << 8;
    const unsigned idx = unsigned(c[4]) | unsigned(c[5]) << 8 | unsigned(c[6]) << 16 | unsigned(c[7]) << 24;
    Rgba pal[4];
    Palette(From565(w0), From565(w1), dxt5 || w0 > w1, pal);
    std::vector<Rgba> out(16);
    unsigned long long alphaBits = 0;
    for (int k = 0; k < 6; ++k) alphaBits |= (unsigned long long)block[2 + k] << (8 * k);
    for (int i = 0; i < 16; ++i) {
        out[size_t(i)] = pal[(idx >> (2 * i)) & 3];
        if (dxt5) {
            const int a0 = block[0], a1 = block[1];
            const int ai = int((alphaBits >> (3 * i)) & 7);
            out[size_t(i)].a = ai == 0 ? a0 : ai == 1 ? a1 : -1;  // the writer uses indices 0 and 1 only
        }
    }
    return out;
}

// What the source block means: its palette in its end points' 5:6:5 colours.
std::vector<Rgba> Meant(const Colour& c0, const Colour& c1, bool four, unsigned idx) {
    Rgba pal[4];
    Palette(From565(unsigned((c0.r >> 3) << 11 | (c0.g >> 2) << 5 | (c0.b >> 3))),
            From565(unsigned((c1.r >> 3) << 11 | (c1.g >> 2) << 5 | (c1.b >> 3))), four, pal);
    std::vector<Rgba> out(16);
    for (int i = 0; i < 16; ++i) out[size_t(i)] = pal[(idx >> (2 * i)) & 3];
    return out;
}

unsigned Word(const u8* p) { return unsigned(p[0]) | unsigned(p[1]) << 8; }

TEST(LiveryBlocks, DirectBlocksDecodeAsTheirSource) {
    const Colour light{240, 200, 40, 255}, dark{20, 60, 200, 255}, same{100, 100, 100, 255};
    // Every index value in every place.
    const unsigned mixed = 0xE4E41B1Bu;
    struct Case {
        const char* what;
        Colour c0, c1;
        bool four;
        unsigned expectW0AboveW1;  // 1: e0 > e1 in the output, 0: not, 2: equal
        bool swapped;
    };
    const Case cases[] = {
        {"four colours, e0 > e1 already", light, dark, true, 1, false},
        {"four colours, e0 < e1: swapped, indices XOR 1", dark, light, true, 1, true},
        {"three colours, e0 < e1 already", dark, light, false, 0, false},
        {"three colours, e0 > e1: swapped, 0 and 1 traded", light, dark, false, 0, true},
        {"three colours, equal end points: unchanged", same, same, false, 2, false},
    };
    for (const Case& c : cases) {
        u8 out[8];
        Livery::DirectDxt1(c.c0, c.c1, c.four, mixed, out);
        const unsigned w0 = Word(out), w1 = Word(out + 2);
        if (c.expectW0AboveW1 == 1) {
            EXPECT_GT(w0, w1) << c.what;
        }
        if (c.expectW0AboveW1 == 0) {
            EXPECT_LT(w0, w1) << c.what;
        }
        if (c.expectW0AboveW1 == 2) {
            EXPECT_EQ(w0, w1) << c.what;
        }
        const std::vector<Rgba> got = Decode(out, false), want = Meant(c.c0, c.c1, c.four, mixed);
        for (int i = 0; i < 16; ++i) {
            EXPECT_EQ(got[size_t(i)].r, want[size_t(i)].r) << c.what << " texel " << i;
            EXPECT_EQ(got[size_t(i)].g, want[size_t(i)].g) << c.what << " texel " << i;
            EXPECT_EQ(got[size_t(i)].b, want[size_t(i)].b) << c.what << " texel " << i;
            EXPECT_EQ(got[size_t(i)].a, want[size_t(i)].a) << c.what << " texel " << i;
        }
    }
}

TEST(LiveryBlocks, AFourColourBlockOfEqualEndPointsIsOneColour) {
    const Colour same{100, 100, 100, 255};
    u8 out[8];
    Livery::DirectDxt1(same, same, true, 0xE4E41B1Bu, out);
    EXPECT_EQ(Word(out + 2), 0u);
    EXPECT_EQ(out[4] | out[5] | out[6] | out[7], 0);
    for (const Rgba& t : Decode(out, false)) {
        EXPECT_EQ(t.r, From565(Word(out)).r);
        EXPECT_EQ(t.a, 255);
    }
}

TEST(LiveryBlocks, DirectDxt5BlocksCarryTheTransparency) {
    const Colour light{240, 200, 40, 255}, dark{20, 60, 200, 255};
    const unsigned mixed = 0xE4E41B1Bu;
    struct Case {
        const char* what;
        bool four;
    };
    for (const Case& c : {Case{"four colours", true}, Case{"three colours", false}}) {
        u8 out[16];
        Livery::DirectDxt5(light, dark, c.four, mixed, out);
        EXPECT_EQ(out[0], 255) << c.what;
        EXPECT_EQ(out[1], 0) << c.what;
        const std::vector<Rgba> got = Decode(out, true), want = Meant(light, dark, c.four, mixed);
        for (int i = 0; i < 16; ++i) {
            const unsigned index = (mixed >> (2 * i)) & 3;
            if (!c.four && index == 3) {
                EXPECT_EQ(got[size_t(i)].a, 0) << c.what << " texel " << i << ": transparent";
                continue;
            }
            EXPECT_EQ(got[size_t(i)].a, 255) << c.what << " texel " << i;
            // The three-colour middle comes out as a third of the way, the
            // nearest a four-colour block holds.
            const int tolerance = !c.four && index == 2 ? 40 : 0;
            EXPECT_NEAR(got[size_t(i)].r, want[size_t(i)].r, tolerance) << c.what << " texel " << i;
            EXPECT_NEAR(got[size_t(i)].g, want[size_t(i)].g, tolerance) << c.what << " texel " << i;
            EXPECT_NEAR(got[size_t(i)].b, want[size_t(i)].b, tolerance) << c.what << " texel " << i;
        }
    }
}

// A 4 x 4 glyph of one code a row, top to bottom: 254 (fill), 1 (outline),
// 130 (fill at coverage 2/127) and 0 (nothing).
Livery::Bitmap RowGlyph() {
    Livery::Bitmap g;
    g.width = g.height = 4;
    g.levels = 1;
    g.level[0] = {254, 254, 254, 254, 1, 1, 1, 1, 130, 130, 130, 130, 0, 0, 0, 0};
    return g;
}

TEST(LiveryBlocks, GlyphCodesGiveFillAndOutline) {
    const Livery::Bitmap glyph = RowGlyph();
    const Colour a{200, 10, 10, 255}, c{10, 10, 200, 255};
    struct Case {
        const char* what;
        i32 orientation;
        // The code row that lands on each texel row (orientation 0 and 2) or
        // column (1 and 3).
        int rowOf[4];
        bool columns;
    };
    const Case cases[] = {
        {"orientation 0", 0, {0, 1, 2, 3}, false},
        {"orientation 2: turned over", 2, {3, 2, 1, 0}, false},
        {"orientation 1: a quarter turn", 1, {3, 2, 1, 0}, true},
        {"orientation 3: the other quarter turn", 3, {0, 1, 2, 3}, true},
    };
    const u32 livery = Livery::Pack(Colour{0, 250, 0, 255});
    for (const Case& k : cases) {
        Livery::GlyphPlacement p;
        p.used = true;
        p.orientation = k.orientation;
        p.glyph = &glyph;
        p.width = p.height = 4;
        u32 texels[16];
        for (u32& t : texels) t = livery;
        Livery::DrawGlyph(p, 0, 0, 0, a, c, texels);
        for (int line = 0; line < 4; ++line) {
            const u32 t = k.columns ? texels[line] : texels[line * 4];
            const int r = int(t & 0xFF), g = int((t >> 8) & 0xFF), b = int((t >> 16) & 0xFF);
            switch (k.rowOf[line]) {
                case 0:  // 254: A over the livery at 126/127
                    EXPECT_NEAR(r, 198, 1) << k.what;
                    EXPECT_NEAR(g, 11, 1) << k.what;
                    break;
                case 1:  // 1: the outline colour nearly alone
                    EXPECT_NEAR(r, 10, 1) << k.what;
                    EXPECT_NEAR(b, 199, 1) << k.what;
                    break;
                case 2:  // 130: the livery nearly untouched
                    EXPECT_NEAR(g, 246, 1) << k.what;
                    EXPECT_NEAR(r, 3, 1) << k.what;
                    break;
                default:  // 0: untouched
                    EXPECT_EQ(t, livery) << k.what;
            }
        }
    }
}

TEST(LiveryBlocks, UntouchedBlocksOfALevelAreWrittenDirectly) {
    // An 8 x 4 level, two source blocks; a glyph over the second only.
    std::vector<u8> source(20, 0);
    const u8 grey[10] = {0, 1, 90, 0, 0, 200, 0x1B, 0x1B, 0xE4, 0xE4};
    for (int b = 0; b < 2; ++b) std::copy(grey, grey + 10, source.begin() + b * 10);
    Livery::ColourParams params[3];
    const Livery::Bitmap glyph = RowGlyph();
    Livery::Layout layout;
    layout.count = 1;
    layout.glyphs[0].used = true;
    layout.glyphs[0].glyph = &glyph;
    layout.glyphs[0].left = 4;
    layout.glyphs[0].width = layout.glyphs[0].height = 4;
    u8 out[16] = {};
    Livery::LevelTarget target;
    target.bits = out;
    target.pitch = 16;
    target.format = TextureSettings::kDxt1;
    Livery::WriteLevel(source.data(), 8, 4, 0, params, Colour{255, 0, 0, 255}, Colour{0, 0, 255, 255}, layout, target);
    u8 direct[8];
    Livery::DirectDxt1(Colour{90, 90, 90, 255}, Colour{200, 200, 200, 255}, true, 0xE4E41B1Bu, direct);
    EXPECT_TRUE(std::equal(direct, direct + 8, out)) << "the first block straight from its source";
    // The second block is compressed again from the glyph drawn over its
    // texels: a red row, a blue row and the greys. The pair search keeps
    // two of the block's own colours: the blue outline exactly and a grey
    // that serves the greys and the red (each nearer to it than to any
    // blend towards the blue).
    EXPECT_FALSE(std::equal(direct, direct + 8, out + 8)) << "the second block redrawn";
    const std::vector<Rgba> under = Decode(out + 8, false);
    for (int i = 4; i < 8; ++i) {
        EXPECT_EQ(under[size_t(i)].b, 255) << "its outline row is blue";
        EXPECT_LT(under[size_t(i)].r, 10);
    }
    EXPECT_GT(under[0].r, under[0].b) << "the fill row leans red";
}

}  // namespace livery_blocks_test
