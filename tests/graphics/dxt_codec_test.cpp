// The game's DXT codec: the pair search's edge cases as a table, the
// search against the same search written out a pixel at a time (the same
// bytes), the decoder's widening and palettes, the alpha blocks, the DXT1
// to DXT5 conversion, and the codec's paths giving the same blocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/files/le_bytes.h"
#include "graphics/dxt_codec.h"
#include "tests/graphics/dxt_test_blocks.h"

// The codec's source compiled here once more (the test programs' own code
// is compiled without optimisation), and again without SSE2 for its plain
// C++ path; the headers it includes are in already.
namespace dxt_here {
#include "graphics/dxt_codec.cpp"
}  // namespace dxt_here
#pragma push_macro("__SSE2__")
#undef __SSE2__
namespace dxt_plain {
#include "graphics/dxt_codec.cpp"
}  // namespace dxt_plain
#pragma pop_macro("__SSE2__")

namespace dxt_codec_test {

using namespace DxtTestBlocks;

u32 AlphaIndexOf(const u8* alphaBlock, u32 pixel) {
    u64 bits = 0;
    for (u32 i = 0; i < 6; ++i) bits |= u64(alphaBlock[2 + i]) << (8 * i);
    return u32(bits >> (3 * pixel)) & 7;
}

// The pair search written out as its rules read, a pixel at a time and
// every pair tried: the codec must give the same bytes.
namespace written_out {

u16 Word(u32 c) { return u16((ChannelOf(c, 0) >> 3) << 11 | (ChannelOf(c, 1) >> 2) << 5 | ChannelOf(c, 2) >> 3); }

u32 Try(const Block& block, u32 a, u32 b, bool transparent, u8 out[8], u32 limit) {
    u16 wa = Word(a), wb = Word(b);
    if (wa == wb) {
        if (wb != 0) {
            wb = u16(wb - 1);
        } else {
            wa = u16(wa + 1);
        }
    }
    if ((wa < wb) != transparent) {
        std::swap(wa, wb);
        std::swap(a, b);
    }
    i32 palette[4][3];
    for (int c = 0; c < 3; ++c) {
        const i32 c0 = i32(ChannelOf(a, c)), c1 = i32(ChannelOf(b, c));
        palette[0][c] = c0;
        palette[1][c] = c1;
        palette[2][c] = transparent ? (c0 + c1) / 2 : (2 * c0 + c1) / 3;
        palette[3][c] = transparent ? 0 : (c0 + 2 * c1) / 3;
    }
    u32 error = 0, indices = 0;
    for (u32 p = 0; p < 16; ++p) {
        const u32 pixel = block.pixels[p];
        if (transparent && ChannelOf(pixel, 3) < 128) {
            indices |= 3u << (2 * p);
            continue;
        }
        u32 index = 0, nearest = std::numeric_limits<u32>::max();
        for (u32 k = 0; k < (transparent ? 3u : 4u); ++k) {
            u32 d = 0;
            for (int c = 0; c < 3; ++c) {
                const i32 e = i32(ChannelOf(pixel, c)) - palette[k][c];
                d += u32(e * e);
            }
            if (d < nearest) nearest = d, index = k;
        }
        indices |= index << (2 * p);
        error += ChannelOf(pixel, 3) * nearest;
        if (error > limit) return limit;
    }
    LeBytes::StoreU16(out, wa);
    LeBytes::StoreU16(out + 2, wb);
    LeBytes::StoreU32(out + 4, indices);
    return error;
}

void EncodeColour(const Block& block, u8 out[8], i32 mode) {
    bool transparent = false;
    for (u32 p : block.pixels) transparent |= mode == 0 && ChannelOf(p, 3) < 128;
    u32 best = std::numeric_limits<u32>::max();
    for (u32 i = 0; i < 15; ++i) {
        for (u32 j = 15; j > i; --j) {
            u8 trial[8];
            const u32 error = Try(block, block.pixels[i] & 0x00F8FCF8u, block.pixels[j] & 0x00F8FCF8u, transparent,
                                  trial, best);
            if (error < best) {
                best = error;
                std::memcpy(out, trial, 8);
            }
        }
    }
}

}  // namespace written_out

struct EdgeCase {
    const char* what;
    std::vector<u32> pixels;  // repeated over the 16 pixels
    i32 mode;
    u16 colour0, colour1;
    u32 indices;
};

TEST(DxtCodec, ThePairSearchsEdgeCases) {
    const u32 orange = Rgba(200, 100, 50, 255);
    const EdgeCase cases[] = {
        {"sixteen equal pixels: 0xCB26 twice, the second lowered", {orange}, 0, 0xCB26, 0xCB25, 0},
        {"the same in DXT5's colour block", {orange}, 2, 0xCB26, 0xCB25, 0},
        {"black: the word 0 cannot be lowered, the first is raised", {Rgba(0, 0, 0, 255)}, 0, 0x0001, 0x0000, 0},
        {"white: lowered to 0xFFFE", {Rgba(255, 255, 255, 255)}, 0, 0xFFFF, 0xFFFE, 0},
        {"equal and transparent: turned round for three colours, the transparent pixels index 3",
         {orange, Rgba(200, 100, 50, 0)}, 0, 0xCB25, 0xCB26, 0xCCCCCCCCu},
        {"every pixel transparent: pixels 0 and 15, every index 3", {Rgba(9, 9, 9, 3)}, 0, 0x0840, 0x0841,
         0xFFFFFFFFu},
        {"alpha 127 is transparent: the first pair of least error, three-colour order",
         {orange, Rgba(10, 20, 30, 127)}, 0, 0x08A3, 0xCB26, 0xDDDDDDDDu},
        {"alpha 128 is not: two colours of the block exactly, four-colour order", {orange, Rgba(8, 20, 32, 128)}, 0,
         0xCB26, 0x08A4, 0x44444444u},
        {"white to black in four steps: end points the two extremes", {Rgba(255, 255, 255, 255), Rgba(170, 170, 170, 255),
                                                                     Rgba(85, 85, 85, 255), Rgba(0, 0, 0, 255)},
         0, 0xFFFF, 0x0000, 0x78787878u},
    };
    for (const EdgeCase& c : cases) {
        Block block;
        for (u32 i = 0; i < 16; ++i) block.pixels[i] = c.pixels[i % c.pixels.size()];
        u8 out[16];
        DXT::EncodeBlock(block.pixels, 16, out, c.mode);
        const u8* colour = c.mode == 0 ? out : out + 8;
        EXPECT_EQ(LeBytes::LoadU16(colour), c.colour0) << c.what;
        EXPECT_EQ(LeBytes::LoadU16(colour + 2), c.colour1) << c.what;
        EXPECT_EQ(LeBytes::LoadU32(colour + 4), c.indices) << c.what;
    }

    // A DXT1 block with one pixel of alpha 0: three colours, its index 3 and
    // its error nothing, whatever its colour.
    Block block = Filled(Rgba(40, 80, 120, 255));
    block.pixels[6] = Rgba(8, 8, 8, 255);
    block.pixels[5] = Rgba(255, 255, 255, 0);
    u8 out[8];
    DXT::EncodeBlock(block.pixels, 16, out, 0);
    EXPECT_LT(LeBytes::LoadU16(out), LeBytes::LoadU16(out + 2));
    EXPECT_EQ(IndexOf(out, 5), 3u);
    u8 trial[8];
    const u32 a = block.pixels[0] & 0x00F8FCF8u, b = block.pixels[6] & 0x00F8FCF8u;
    const u32 withWhite = DXT::TryEndPoints(block.pixels, 16, a, b, true, trial, ~0u);
    block.pixels[5] = Rgba(0, 0, 0, 0);
    EXPECT_EQ(withWhite, DXT::TryEndPoints(block.pixels, 16, a, b, true, trial, ~0u));
    // A trial stops at its limit and writes nothing.
    u8 untouched[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(DXT::TryEndPoints(block.pixels, 16, a, a, false, untouched, 10), 10u);
    EXPECT_EQ(untouched[0], 1);
}

// Blocks of five kinds: noise, few colours, near-flat, gradients, colours
// within a level or so; opaque, with transparent pixels, with any alpha.
Block RandomBlock(BlockRandom& random, u32 kind) { return DxtTestBlocks::RandomBlock(random, kind, 5); }

TEST(DxtCodec, ThePairSearchGivesTheBytesOfTheSearchWrittenOut) {
    BlockRandom random{12345};
    for (u32 n = 0; n < 500; ++n) {
        const Block block = RandomBlock(random, n);
        for (i32 mode : {0, 1, 2}) {
            u8 out[16], want[8];
            DXT::EncodeBlock(block.pixels, 16, out, mode);
            written_out::EncodeColour(block, want, mode);
            const u8* colour = mode == 0 ? out : out + 8;
            ASSERT_EQ(std::vector<u8>(colour, colour + 8), std::vector<u8>(want, want + 8))
                << "block " << n << " mode " << mode;
        }
        // One trial against a limit: the same error (or the limit) and,
        // when it does not stop, the same block.
        const u32 a = block.pixels[random.Next() % 16] & 0x00F8FCF8u, b = block.pixels[random.Next() % 16] & 0x00F8FCF8u;
        const bool transparent = n % 2 == 1;
        const u32 limit = n % 3 == 0 ? ~0u : random.Next() % 4000000;
        u8 ours[8] = {}, theirs[8] = {};
        const u32 error = DXT::TryEndPoints(block.pixels, 16, a, b, transparent, ours, limit);
        ASSERT_EQ(error, written_out::Try(block, a, b, transparent, theirs, limit)) << "block " << n;
        if (error < limit) {
            ASSERT_EQ(std::vector<u8>(ours, ours + 8), std::vector<u8>(theirs, theirs + 8)) << "block " << n;
        }
    }
}

TEST(DxtCodec, TheDecoderWidensAsTheRuleGives) {
    // Every level of a channel: r5 x 255 / 31 and g6 x 255 / 63, so 16 of
    // 31 is 131 (repeating the high bits would give 132) and 32 of 63 129.
    for (u32 q = 0; q < 64; ++q) {
        const u16 word = u16((q & 31) << 11 | q << 5 | (q & 31));
        u8 block[8] = {u8(word), u8(word >> 8), 0, 0, 0, 0, 0, 0};
        u32 decoded[16];
        DXT::DecodeBlock(decoded, 16, block, 0);
        ASSERT_EQ(ChannelOf(decoded[0], 0), (q & 31) * 255 / 31) << q;
        ASSERT_EQ(ChannelOf(decoded[0], 1), q * 255 / 63) << q;
        ASSERT_EQ(ChannelOf(decoded[0], 2), (q & 31) * 255 / 31) << q;
    }
    const u8 sixteen[8] = {0x00, 0x80, 0x00, 0x00, 0, 0, 0, 0};  // red 16, green 0, blue 0
    u32 decoded[16];
    DXT::DecodeBlock(decoded, 16, sixteen, 0);
    EXPECT_EQ(ChannelOf(decoded[0], 0), 131u);
}

TEST(DxtCodec, DecoderPalettes) {
    u8 block[8] = {0xFF, 0xFF, 0x00, 0x00, 0xE4, 0xE4, 0xE4, 0xE4};  // indices 0, 1, 2, 3 per row
    u32 decoded[16];
    DXT::DecodeBlock(decoded, 16, block, 0);
    EXPECT_EQ(decoded[0], Rgba(255, 255, 255, 255));
    EXPECT_EQ(decoded[1], Rgba(0, 0, 0, 255));
    EXPECT_EQ(decoded[2], Rgba(170, 170, 170, 255));
    EXPECT_EQ(decoded[3], Rgba(85, 85, 85, 255));
    // The same end points swapped: three colours and transparent black; in a
    // DXT3 or DXT5 colour block always four colours.
    const u8 swapped[8] = {0x00, 0x00, 0xFF, 0xFF, 0xE4, 0xE4, 0xE4, 0xE4};
    DXT::DecodeBlock(decoded, 16, swapped, 0);
    EXPECT_EQ(decoded[2], Rgba(127, 127, 127, 255));
    EXPECT_EQ(decoded[3], 0u);
    u8 dxt5[16] = {255, 255, 0, 0, 0, 0, 0, 0};
    for (u32 i = 0; i < 8; ++i) dxt5[8 + i] = swapped[i];
    DXT::DecodeBlock(decoded, 16, dxt5, 2);
    EXPECT_EQ(decoded[2], Rgba(85, 85, 85, 255));
    EXPECT_EQ(decoded[3], Rgba(170, 170, 170, 255));
    // Equal end points off the ends of the levels: 0x8410 widens to (131, 129, 131).
    const u8 grey[8] = {0x10, 0x84, 0x10, 0x84, 0, 0, 0, 0};
    DXT::DecodeBlock(decoded, 16, grey, 0);
    EXPECT_EQ(decoded[0], Rgba(131, 129, 131, 255));
}

struct AlphaCase {
    const char* what;
    std::vector<u32> alphas;  // repeated over the 16 pixels
    u32 a0, a1;
};

TEST(DxtCodec, AlphaBlocksChooseTheirMode) {
    const AlphaCase cases[] = {
        {"one value: eight-value mode just above it", {77}, 78, 77},
        {"only 0 and 255: six-value mode 0, 1", {0, 255}, 0, 1},
        {"one value with 0: v, v + 1", {0, 90}, 90, 91},
        {"a ramp with 0 and 255: the others' range, six values", {0, 17, 34, 51, 68, 85, 102, 119, 136, 153, 170, 187,
                                                                 204, 221, 238, 255},
         17, 238},
        {"a ramp without 0 or 255: eight values, high first", {16, 32, 48, 64, 80, 96, 112, 128}, 128, 16},
    };
    for (const AlphaCase& c : cases) {
        Block block;
        for (u32 i = 0; i < 16; ++i) block.pixels[i] = Rgba(1, 2, 3, c.alphas[i % c.alphas.size()]);
        u8 out[16];
        DXT::EncodeBlock(block.pixels, 16, out, 2);
        EXPECT_EQ(out[0], c.a0) << c.what;
        EXPECT_EQ(out[1], c.a1) << c.what;
        u32 decoded[16];
        DXT::DecodeBlock(decoded, 16, out, 2);
        u8 entries[8];
        DXT::AlphaPalette(out[0], out[1], entries);
        for (u32 i = 0; i < 16; ++i) {
            // No entry lies nearer than the one chosen.
            const i32 a = i32(ChannelOf(block.pixels[i], 3)), got = i32(ChannelOf(decoded[i], 3));
            for (u8 e : entries) EXPECT_LE(std::abs(a - got), std::abs(a - i32(e))) << c.what << " pixel " << i;
        }
    }

    Block flat = Filled(Rgba(0, 0, 0, 77));
    u8 out[16];
    DXT::EncodeBlock(flat.pixels, 16, out, 2);
    for (u32 i = 0; i < 16; ++i) EXPECT_EQ(AlphaIndexOf(out, i), 7u) << "entry 7 = 77 is the first exact match";
    Block extremes;
    for (u32 i = 0; i < 16; ++i) extremes.pixels[i] = Rgba(0, 0, 0, i % 2 ? 255 : 0);
    DXT::EncodeBlock(extremes.pixels, 16, out, 2);
    for (u32 i = 0; i < 16; ++i) EXPECT_EQ(AlphaIndexOf(out, i), i % 2 ? 7u : 0u) << i;
    // The ramp of sixteen steps decodes within half a step of the palette.
    Block ramp;
    for (u32 i = 0; i < 16; ++i) ramp.pixels[i] = Rgba(0, 0, 0, i * 17);
    DXT::EncodeBlock(ramp.pixels, 16, out, 2);
    u32 decoded[16];
    DXT::DecodeBlock(decoded, 16, out, 2);
    EXPECT_EQ(ChannelOf(decoded[0], 3), 0u);
    EXPECT_EQ(ChannelOf(decoded[15], 3), 255u);
    for (u32 i = 0; i < 16; ++i) EXPECT_LE(std::abs(i32(ChannelOf(decoded[i], 3)) - i32(i * 17)), 22) << i;
}

TEST(DxtCodec, ExplicitAlphaKeepsTheHighNibble) {
    Block block;
    for (u32 i = 0; i < 16; ++i) block.pixels[i] = Rgba(9, 9, 9, i * 17);
    u8 out[16];
    DXT::EncodeBlock(block.pixels, 16, out, 1);
    EXPECT_EQ(out[0], 0x10);
    EXPECT_EQ(out[7], 0xFE);
    u32 decoded[16];
    DXT::DecodeBlock(decoded, 16, out, 1);
    for (u32 i = 0; i < 16; ++i) EXPECT_EQ(ChannelOf(decoded[i], 3), (i * 17 >> 4) * 17) << i;
}

TEST(DxtCodec, Dxt1ConvertsToDxt5ThatDecodesTheSame) {
    BlockRandom random{777};
    std::vector<u8> dxt1(8 * 400), dxt5(16 * 400);
    for (u32 n = 0; n < 400; ++n) {
        // Encoded blocks of every kind, and raw random bytes (both orders of
        // end points, equal end points).
        if (n % 2) {
            const Block block = RandomBlock(random, n);
            DXT::EncodeBlock(block.pixels, 16, &dxt1[n * 8], 0);
        } else {
            for (u32 k = 0; k < 8; ++k) dxt1[n * 8 + k] = u8(random.Next());
            if (n % 10 == 0) dxt1[n * 8 + 2] = dxt1[n * 8], dxt1[n * 8 + 3] = dxt1[n * 8 + 1];
        }
    }
    DXT::ConvertDXT1ToDXT5(dxt1.data(), dxt5.data(), 400);
    for (u32 n = 0; n < 400; ++n) {
        u32 from1[16], from5[16];
        DXT::DecodeBlock(from1, 16, &dxt1[n * 8], 0);
        DXT::DecodeBlock(from5, 16, &dxt5[n * 16], 2);
        const bool fourColours = LeBytes::LoadU16(&dxt1[n * 8]) > LeBytes::LoadU16(&dxt1[n * 8 + 2]);
        u32 ends[16];  // pixel 0 colour0, pixel 1 colour1, widened
        const u8 ends1[8] = {dxt1[n * 8], dxt1[n * 8 + 1], dxt1[n * 8 + 2], dxt1[n * 8 + 3], 0x04, 0, 0, 0};
        DXT::DecodeBlock(ends, 16, ends1, 0);
        for (u32 i = 0; i < 16; ++i) {
            const u32 index = IndexOf(&dxt1[n * 8], i);
            if (!fourColours && index == 3) {
                // Transparent: alpha 0 in both.
                ASSERT_EQ(from1[i], 0u) << n << " pixel " << i;
                ASSERT_EQ(ChannelOf(from5[i], 3), 0u) << n << " pixel " << i;
            } else if (!fourColours && index == 2) {
                // The half-way colour has no place among four colours: it
                // becomes the one a third of the way, between the end points.
                for (int c = 0; c < 3; ++c) {
                    const u32 lo = std::min(ChannelOf(ends[0], c), ChannelOf(ends[1], c));
                    const u32 hi = std::max(ChannelOf(ends[0], c), ChannelOf(ends[1], c));
                    ASSERT_GE(ChannelOf(from5[i], c), lo) << n << " pixel " << i;
                    ASSERT_LE(ChannelOf(from5[i], c), hi) << n << " pixel " << i;
                }
                ASSERT_EQ(ChannelOf(from5[i], 3), 255u);
            } else {
                ASSERT_EQ(from5[i], from1[i]) << n << " pixel " << i;
            }
        }
    }
    // A four-colour block keeps its colour block and is opaque.
    const u8 opaque[8] = {0x26, 0xCB, 0x25, 0xCB, 1, 2, 3, 4};
    u8 out[16];
    DXT::ConvertDXT1ToDXT5(opaque, out, 1);
    const u8 want[16] = {255, 0, 0, 0, 0, 0, 0, 0, 0x26, 0xCB, 0x25, 0xCB, 1, 2, 3, 4};
    EXPECT_EQ(std::vector<u8>(out, out + 16), std::vector<u8>(want, want + 16));
}

// The library's codec (built with optimisation), the same source built here
// and its plain path give the same blocks in every mode.
TEST(DxtCodec, EveryPathGivesTheSameBlocks) {
    BlockRandom random{2024};
    for (u32 n = 0; n < 600; ++n) {
        const Block block = RandomBlock(random, n);
        for (i32 mode : {0, 1, 2}) {
            u8 library[16] = {}, here[16] = {}, plain[16] = {};
            DXT::EncodeBlock(block.pixels, 16, library, mode);
            dxt_here::DXT::EncodeBlock(block.pixels, 16, here, mode);
            dxt_plain::DXT::EncodeBlock(block.pixels, 16, plain, mode);
            const std::vector<u8> want(library, library + 16);
            ASSERT_EQ(want, std::vector<u8>(here, here + 16)) << "block " << n << " mode " << mode;
            ASSERT_EQ(want, std::vector<u8>(plain, plain + 16)) << "block " << n << " mode " << mode;
        }
    }
}

}  // namespace dxt_codec_test
