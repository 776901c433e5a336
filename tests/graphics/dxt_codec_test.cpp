// The DXT block codec: the block cases of the encoder (one colour, two
// colours, gradients, 1-bit alpha, alpha blocks and ramps), the decoder's
// palettes, the DXT1 to DXT5 conversion, the encoder against the plain
// search of the block's own colours, our blocks through an independent
// decoder, and the encoder's paths giving the same blocks.
#include <gtest/gtest.h>
#include <squish.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/files/le_bytes.h"
#include "graphics/dxt_codec.h"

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

u32 Rgba(u32 r, u32 g, u32 b, u32 a) { return r | g << 8 | b << 16 | a << 24; }
u32 ChannelOf(u32 pixel, int c) { return (pixel >> (8 * c)) & 0xFF; }

// A block of 16 pixels in a 4 x 4 canvas (pitch 16 bytes).
struct Block {
    u32 pixels[16];
};

Block Filled(u32 pixel) {
    Block block;
    for (u32& p : block.pixels) p = pixel;
    return block;
}

u32 IndexOf(const u8* colourBlock, u32 pixel) { return (LeBytes::LoadU32(colourBlock + 4) >> (2 * pixel)) & 3; }
u32 AlphaIndexOf(const u8* alphaBlock, u32 pixel) {
    u64 bits = 0;
    for (u32 i = 0; i < 6; ++i) bits |= u64(alphaBlock[2 + i]) << (8 * i);
    return u32(bits >> (3 * pixel)) & 7;
}

// The squared RGB error of the block's pixels of alpha 128 and more once
// decoded (in DXT1 the others are transparent).
u32 DecodedError(const Block& block, const u8* encoded, i32 mode) {
    u32 decoded[16];
    DXT::DecodeBlock(decoded, 16, encoded, mode);
    u32 sum = 0;
    for (u32 i = 0; i < 16; ++i) {
        if (mode == 0 && ChannelOf(block.pixels[i], 3) < 128) continue;
        for (int c = 0; c < 3; ++c) {
            const i32 d = i32(ChannelOf(block.pixels[i], c)) - i32(ChannelOf(decoded[i], c));
            sum += u32(d * d);
        }
    }
    return sum;
}

struct ColourCase {
    const char* what;
    std::vector<u32> pixels;  // repeated over the 16 pixels
    u16 e0, e1;               // expected end points (both 0: not checked)
    u32 indices;
    u32 maxError;  // summed squared error once decoded
};

TEST(DxtCodec, ColourBlocksRoundTrip) {
    const u32 grey85 = Rgba(85, 85, 85, 255), grey170 = Rgba(170, 170, 170, 255);
    const ColourCase cases[] = {
        {"one colour on the 5:6:5 grid: equal end points, entry 0", {Rgba(255, 0, 0, 255)}, 0xF800, 0xF800, 0, 0},
        {"black", {Rgba(0, 0, 0, 255)}, 0, 0, 0, 0},
        {"one colour off the grid: levels 25 and 24 meet red 200 a third of the way", {Rgba(200, 0, 0, 255)}, 0xC800,
         0xC000, 0xFFFFFFFFu, 0},
        {"two colours on the grid", {Rgba(255, 0, 0, 255), Rgba(0, 0, 255, 255)}, 0xF800, 0x001F, 0x44444444u, 0},
        {"white to black in four steps: the palette itself",
         {Rgba(255, 255, 255, 255), grey170, grey85, Rgba(0, 0, 0, 255)}, 0xFFFF, 0x0000, 0x78787878u, 0},
        {"two colours off the grid", {Rgba(40, 80, 120, 255), Rgba(8, 8, 8, 255)}, 0, 0, 0, 16 * 3 * 4},
    };
    for (const ColourCase& c : cases) {
        Block block;
        for (u32 i = 0; i < 16; ++i) block.pixels[i] = c.pixels[i % c.pixels.size()];
        for (i32 mode : {0, 2}) {
            u8 out[16];
            DXT::EncodeBlock(block.pixels, 16, out, mode);
            const u8* colour = mode == 0 ? out : out + 8;
            if (c.e0 || c.e1) {
                EXPECT_EQ(LeBytes::LoadU16(colour), c.e0) << c.what;
                EXPECT_EQ(LeBytes::LoadU16(colour + 2), c.e1) << c.what;
                EXPECT_EQ(LeBytes::LoadU32(colour + 4), c.indices) << c.what;
            }
            EXPECT_GE(LeBytes::LoadU16(colour), LeBytes::LoadU16(colour + 2)) << c.what << ": opaque, four colours";
            EXPECT_LE(DecodedError(block, out, mode), c.maxError) << c.what << " mode " << mode;
        }
    }
}

// The nearest any pair of levels comes to v on palette entry 2: a third of
// the way (four colours) or half way (three), blends truncated.
i32 NearestBlend(u32 v, u32 bits, bool thirds) {
    i32 best = 256;
    for (u32 a = 0; a < (1u << bits); ++a) {
        for (u32 b = 0; b < (1u << bits); ++b) {
            const i32 ea = i32(bits == 5 ? (a << 3 | a >> 2) : (a << 2 | a >> 4));
            const i32 eb = i32(bits == 5 ? (b << 3 | b >> 2) : (b << 2 | b >> 4));
            best = std::min(best, std::abs((thirds ? (2 * ea + eb) / 3 : (ea + eb) / 2) - i32(v)));
        }
    }
    return best;
}

TEST(DxtCodec, OneColourBlocksComeAsNearAsAnyPair) {
    // Every level in every channel, as near as any pair of end points comes,
    // which for most levels is exact: in DXT5's colour block (always four
    // colours) a third of the way in every channel; in DXT1 with a
    // transparent pixel half way; in an opaque DXT1 block the nearer of the
    // two over the whole colour.
    enum Kind { kFourColours, kThreeColours, kEitherDxt1 };
    u32 exact = 0, halvesChosen = 0;
    for (u32 v = 0; v < 256; ++v) {
        const u32 colour = Rgba(v, 255 - v, (v * 7) & 255, 255);
        const u32 bits[3] = {5, 6, 5};
        i32 thirdsError = 0, halvesError = 0;
        for (int c = 0; c < 3; ++c) {
            const i32 third = NearestBlend(ChannelOf(colour, c), bits[c], true);
            const i32 half = NearestBlend(ChannelOf(colour, c), bits[c], false);
            thirdsError += third * third;
            halvesError += half * half;
        }
        for (Kind kind : {kFourColours, kThreeColours, kEitherDxt1}) {
            Block block = Filled(colour);
            if (kind == kThreeColours) block.pixels[9] = Rgba(0, 0, 0, 0);
            const i32 mode = kind == kFourColours ? 2 : 0;
            u8 out[16];
            DXT::EncodeBlock(block.pixels, 16, out, mode);
            u32 decoded[16];
            DXT::DecodeBlock(decoded, 16, out, mode);
            i32 error = 0;
            for (int c = 0; c < 3; ++c) {
                const u32 want = ChannelOf(colour, c);
                const i32 got = i32(ChannelOf(decoded[0], c));
                if (kind != kEitherDxt1) {
                    ASSERT_EQ(std::abs(got - i32(want)), NearestBlend(want, bits[c], kind == kFourColours))
                        << "level " << want << " channel " << c << (kind == kFourColours ? " (thirds)" : " (halves)");
                }
                error += (got - i32(want)) * (got - i32(want));
                exact += got == i32(want);
            }
            if (kind == kThreeColours) {
                ASSERT_EQ(IndexOf(out, 9), 3u);
            }
            if (kind == kEitherDxt1) {
                ASSERT_EQ(error, std::min(thirdsError, halvesError)) << "level " << v;
                for (u32 i = 1; i < 16; ++i) ASSERT_EQ(decoded[i], decoded[0]);
                halvesChosen += LeBytes::LoadU16(out) < LeBytes::LoadU16(out + 2);
            }
        }
    }
    EXPECT_GT(exact, 256u * 9 / 2);
    // Half way wins for some colours, and is then a three-colour block.
    EXPECT_GT(halvesChosen, 0u);
}

TEST(DxtCodec, OneBitAlphaBlockUsesThreeColoursAndTransparent) {
    Block block = Filled(Rgba(40, 80, 120, 255));
    block.pixels[5] = Rgba(255, 255, 255, 0);
    block.pixels[6] = Rgba(8, 8, 8, 255);
    u8 out[8];
    DXT::EncodeBlock(block.pixels, 16, out, 0);
    EXPECT_LE(LeBytes::LoadU16(out), LeBytes::LoadU16(out + 2));
    EXPECT_EQ(IndexOf(out, 5), 3u);
    for (u32 i = 0; i < 16; ++i) {
        if (i != 5) {
            EXPECT_NE(IndexOf(out, i), 3u) << i;
        }
    }
    u32 decoded[16];
    DXT::DecodeBlock(decoded, 16, out, 0);
    EXPECT_EQ(decoded[5], 0u);
    // The transparent pixel costs nothing: the two colours are met within
    // their 5:6:5 precision.
    EXPECT_LE(DecodedError(block, out, 0), 15u * 3 * 4 * 4);
    // Alpha 127 is transparent, 128 is not.
    block.pixels[5] = Rgba(40, 80, 120, 128);
    DXT::EncodeBlock(block.pixels, 16, out, 0);
    EXPECT_GT(LeBytes::LoadU16(out), LeBytes::LoadU16(out + 2));
    block.pixels[5] = Rgba(40, 80, 120, 127);
    DXT::EncodeBlock(block.pixels, 16, out, 0);
    EXPECT_LT(LeBytes::LoadU16(out), LeBytes::LoadU16(out + 2));
    // Every pixel transparent.
    DXT::EncodeBlock(Filled(Rgba(9, 9, 9, 3)).pixels, 16, out, 0);
    DXT::DecodeBlock(decoded, 16, out, 0);
    for (u32 i = 0; i < 16; ++i) EXPECT_EQ(decoded[i], 0u) << i;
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
}

// A pseudo-random generator for blocks (a plain LCG, so cases repeat).
struct BlockRandom {
    u64 state;
    u32 Next() {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return u32(state >> 33);
    }
};

// Blocks of several kinds: noise, few colours, near-flat, with and without
// transparent pixels and partial alpha.
Block RandomBlock(BlockRandom& random, u32 kind) {
    Block block;
    u32 few[3];
    for (u32& c : few) c = random.Next() | 0xFF000000u;
    const u32 base = random.Next();
    for (u32 i = 0; i < 16; ++i) {
        u32 pixel = 0;
        switch (kind % 4) {
            case 0: pixel = random.Next(); break;
            case 1: pixel = few[random.Next() % 3]; break;
            case 2: pixel = (base & 0x00F0F0F0u) + (random.Next() & 0x000F0F0Fu); break;
            default: pixel = Rgba(i * 16, 255 - i * 16, (i * 53) & 255, 0); break;
        }
        const u32 alphaKind = (kind / 4) % 3;
        const u32 alpha = alphaKind == 0 ? 255 : alphaKind == 1 ? (random.Next() % 5 == 0 ? 0 : 255) : random.Next() & 255;
        block.pixels[i] = (pixel & 0x00FFFFFFu) | alpha << 24;
    }
    return block;
}

// The error of the best pair of the block's own colours (in 5:6:5, each
// pixel on its nearest palette entry): the plain search the encoder must do
// no worse than on the whole.
u32 PlainPairSearchError(const Block& block, i32 mode) {
    bool transparent = false;
    for (u32 i = 0; i < 16; ++i) transparent |= mode == 0 && ChannelOf(block.pixels[i], 3) < 128;
    u32 best = std::numeric_limits<u32>::max();
    for (u32 i = 0; i < 16; ++i) {
        for (u32 j = 0; j < 16; ++j) {
            auto word = [](u32 p) { return u16((ChannelOf(p, 0) >> 3) << 11 | (ChannelOf(p, 1) >> 2) << 5 | ChannelOf(p, 2) >> 3); };
            u16 e0 = word(block.pixels[i]), e1 = word(block.pixels[j]);
            if ((e0 > e1) == transparent || e0 == e1) continue;
            u8 trial[16] = {255, 255};
            u8* colour = mode == 0 ? trial : trial + 8;
            LeBytes::StoreU16(colour, e0);
            LeBytes::StoreU16(colour + 2, e1);
            u32 palette[16];
            LeBytes::StoreU32(colour + 4, 0xE4E4E4E4u);
            DXT::DecodeBlock(palette, 16, trial, mode);
            u32 indices = 0, error = 0;
            for (u32 p = 0; p < 16; ++p) {
                const u32 pixel = block.pixels[p];
                if (transparent && ChannelOf(pixel, 3) < 128) {
                    indices |= 3u << (2 * p);
                    continue;
                }
                u32 nearest = std::numeric_limits<u32>::max();
                for (u32 k = 0; k < (transparent ? 3u : 4u); ++k) {
                    u32 d = 0;
                    for (int c = 0; c < 3; ++c) {
                        const i32 e = i32(ChannelOf(pixel, c)) - i32(ChannelOf(palette[k], c));
                        d += u32(e * e);
                    }
                    nearest = std::min(nearest, d);
                }
                error += nearest;
            }
            best = std::min(best, error);
        }
    }
    return best;
}

TEST(DxtCodec, NoWorseThanThePlainPairSearch) {
    BlockRandom random{12345};
    u64 ours = 0, plain = 0;
    for (u32 n = 0; n < 1200; ++n) {
        const Block block = RandomBlock(random, n);
        for (i32 mode : {0, 2}) {
            u8 out[16];
            DXT::EncodeBlock(block.pixels, 16, out, mode);
            const u32 error = DecodedError(block, out, mode);
            const u32 pairs = PlainPairSearchError(block, mode);
            ours += error;
            if (pairs != std::numeric_limits<u32>::max()) plain += pairs;
            // Blocks of few colours: exact where the pair search is.
            if (n % 4 == 1 && pairs == 0) {
                ASSERT_EQ(error, 0u) << "block " << n << " mode " << mode;
            }
        }
    }
    EXPECT_LT(ours, plain) << "ours " << ours << ", pair search " << plain;
}

TEST(DxtCodec, GradientsDecodeNearTheirLine) {
    // Ramps along one channel and across all three: within a tenth of the
    // best pair of the block's own colours, and within the error four palette
    // entries evenly over the ramp leave (a twelfth of the squared step).
    const struct {
        i32 from[3], to[3];
    } ramps[] = {
        {{0, 0, 0}, {255, 0, 0}},
        {{0, 0, 0}, {0, 255, 0}},
        {{30, 60, 90}, {90, 150, 30}},
        {{250, 10, 128}, {10, 250, 128}},
    };
    for (const auto& ramp : ramps) {
        Block block;
        for (u32 i = 0; i < 16; ++i) {
            u32 c[3];
            for (int k = 0; k < 3; ++k) c[k] = u32(ramp.from[k] + (ramp.to[k] - ramp.from[k]) * i32(i) / 15);
            block.pixels[i] = Rgba(c[0], c[1], c[2], 255);
        }
        u8 out[8];
        DXT::EncodeBlock(block.pixels, 16, out, 0);
        const u32 error = DecodedError(block, out, 0);
        EXPECT_LE(f64(error), f64(PlainPairSearchError(block, 0)) * 1.1) << ramp.from[0] << " " << ramp.from[1];
        f64 step2 = 0;
        for (int k = 0; k < 3; ++k) step2 += f64(ramp.to[k] - ramp.from[k]) * (ramp.to[k] - ramp.from[k]) / 9.0;
        EXPECT_LE(f64(error), 16.0 * (step2 / 12.0) * 1.3 + 16 * 3 * 4) << ramp.from[0] << " " << ramp.from[1];
    }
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

// libsquish's decoder, written apart from ours, decodes our blocks to the
// same pixels.
TEST(DxtCodec, OurBlocksDecodeAsAnIndependentDecoderDoes) {
    BlockRandom random{4242};
    const struct {
        i32 mode;
        int squishFlags;
        u32 bytes;
    } kinds[] = {{0, squish::kDxt1, 8}, {1, squish::kDxt3, 16}, {2, squish::kDxt5, 16}};
    for (u32 n = 0; n < 600; ++n) {
        const Block block = RandomBlock(random, n);
        for (const auto& kind : kinds) {
            u8 encoded[16];
            DXT::EncodeBlock(block.pixels, 16, encoded, kind.mode);
            u32 ours[16];
            DXT::DecodeBlock(ours, 16, encoded, kind.mode);
            u8 theirs[64];
            squish::Decompress(theirs, encoded, kind.squishFlags);
            for (u32 i = 0; i < 16; ++i) {
                for (int c = 0; c < 3; ++c) {
                    ASSERT_EQ(ChannelOf(ours[i], c), theirs[i * 4 + c])
                        << "block " << n << " mode " << kind.mode << " pixel " << i << " channel " << c;
                }
                ASSERT_EQ(ChannelOf(ours[i], 3), theirs[i * 4 + 3]) << "block " << n << " mode " << kind.mode;
            }
        }
    }
}

// The library's encoder (built with optimisation), the same source built
// here and its plain path give the same blocks in every mode: noise, few
// colours, colours within a few levels and within one (the one-level
// pairs), gradients; opaque, with transparent pixels, with any alpha.
TEST(DxtCodec, EveryPathGivesTheSameBlocks) {
    BlockRandom random{2024};
    const u32 spreads[] = {0xFFFFFFu, 0x0F0F0Fu, 0x030703u, 0x010101u};
    for (u32 n = 0; n < 6000; ++n) {
        Block block = n % 5 == 4 ? RandomBlock(random, n / 5) : Block{};
        if (n % 5 != 4) {
            const u32 base = random.Next(), spread = spreads[n % 4], alphaKind = n / 4 % 3;
            for (u32& p : block.pixels) {
                const u32 dropped = random.Next() % 6 == 0 ? 0 : 255;
                const u32 alpha = alphaKind == 0 ? 255 : alphaKind == 1 ? dropped : random.Next() & 255;
                p = ((base & ~spread) + (random.Next() & spread)) & 0x00FFFFFFu;
                p |= alpha << 24;
            }
        }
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
