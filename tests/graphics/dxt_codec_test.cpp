// The DXT block codec: the block cases of the encoder (one colour, two
// colours, 1-bit alpha, alpha blocks and ramps), the decoder's palettes, the
// DXT1 to DXT5 conversion, the fast encoder against the plain exhaustive
// search it stands for, and our blocks through an independent decoder.
#include <gtest/gtest.h>
#include <squish.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <vector>

#include "core/files/le_bytes.h"
#include "graphics/dxt_codec.h"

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

TEST(DxtCodec, OneColourBlockTakesTheTieRule) {
    const Block block = Filled(Rgba(200, 100, 50, 255));
    u8 out[8];
    DXT::EncodeBlock(block.pixels, 16, out, 0);
    EXPECT_EQ(LeBytes::LoadU16(out), 0xCB26);
    EXPECT_EQ(LeBytes::LoadU16(out + 2), 0xCB25);
    EXPECT_EQ(LeBytes::LoadU32(out + 4), 0u);

    // Black: both end points 0, so colour0 rises to 1 instead.
    const Block black = Filled(Rgba(0, 0, 0, 255));
    DXT::EncodeBlock(black.pixels, 16, out, 0);
    EXPECT_EQ(LeBytes::LoadU16(out), 1);
    EXPECT_EQ(LeBytes::LoadU16(out + 2), 0);
    EXPECT_EQ(LeBytes::LoadU32(out + 4), 0u) << "colour0 is measured as the black it came from";
}

TEST(DxtCodec, TwoColourBlockDecodesToItsEndPoints) {
    Block block;
    const u32 red = Rgba(248, 0, 0, 255), blue = Rgba(0, 0, 248, 255);
    for (u32 i = 0; i < 16; ++i) block.pixels[i] = (i % 4) < 2 ? red : blue;
    u8 out[8];
    DXT::EncodeBlock(block.pixels, 16, out, 0);
    EXPECT_GT(LeBytes::LoadU16(out), LeBytes::LoadU16(out + 2)) << "opaque: four colours";
    u32 decoded[16];
    DXT::DecodeBlock(decoded, 16, out, 0);
    for (u32 i = 0; i < 16; ++i) {
        EXPECT_EQ(decoded[i], (i % 4) < 2 ? Rgba(31 * 255 / 31, 0, 0, 255) : Rgba(0, 0, 255, 255)) << i;
    }
}

TEST(DxtCodec, OneBitAlphaBlockUsesThreeColoursAndTransparent) {
    Block block = Filled(Rgba(40, 80, 120, 255));
    block.pixels[5] = Rgba(255, 255, 255, 0);
    block.pixels[6] = Rgba(8, 8, 8, 255);
    u8 out[8];
    DXT::EncodeBlock(block.pixels, 16, out, 0);
    EXPECT_LT(LeBytes::LoadU16(out), LeBytes::LoadU16(out + 2));
    EXPECT_EQ(IndexOf(out, 5), 3u);
    for (u32 i = 0; i < 16; ++i) {
        if (i != 5) {
            EXPECT_NE(IndexOf(out, i), 3u) << i;
        }
    }
    u32 decoded[16];
    DXT::DecodeBlock(decoded, 16, out, 0);
    EXPECT_EQ(decoded[5], 0u);
    // The transparent pixel costs nothing: the two colours are met exactly in
    // their 5:6:5 precision.
    EXPECT_EQ(DXT::TryEndPoints(block.pixels, 16, Rgba(40, 80, 120, 0), Rgba(8, 8, 8, 0), true, out,
                                std::numeric_limits<u32>::max()),
              0u);
    // Alpha 127 is transparent, 128 is not.
    block.pixels[5] = Rgba(40, 80, 120, 128);
    DXT::EncodeBlock(block.pixels, 16, out, 0);
    EXPECT_GT(LeBytes::LoadU16(out), LeBytes::LoadU16(out + 2));
    block.pixels[5] = Rgba(40, 80, 120, 127);
    DXT::EncodeBlock(block.pixels, 16, out, 0);
    EXPECT_LT(LeBytes::LoadU16(out), LeBytes::LoadU16(out + 2));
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

// The colour encoder as the plain search: every pair of the block's own
// colours, i from 0 to 14 and j from 15 down, each tried in full.
void PlainColourSearch(const u32* pixels, u8* out, i32 alphaMode) {
    bool transparent = false;
    for (u32 i = 0; i < 16; ++i) transparent |= alphaMode == 0 && ChannelOf(pixels[i], 3) < 128;
    u32 best = std::numeric_limits<u32>::max();
    u8 trial[8] = {};
    for (u32 i = 0; i < 15; ++i) {
        for (u32 j = 15; j > i; --j) {
            const u32 error = DXT::TryEndPoints(pixels, 16, pixels[i] & 0x00F8FCF8u, pixels[j] & 0x00F8FCF8u,
                                                transparent, trial, best);
            if (error < best) {
                best = error;
                for (u32 k = 0; k < 8; ++k) out[k] = trial[k];
            }
        }
    }
}

TEST(DxtCodec, FastEncoderWritesThePlainSearchsBlocks) {
    BlockRandom random{12345};
    for (u32 n = 0; n < 3000; ++n) {
        const Block block = RandomBlock(random, n);
        for (i32 mode : {0, 2}) {
            u8 fast[8], plain[8];
            DXT::EncodeColourBlock(block.pixels, 16, fast, mode);
            PlainColourSearch(block.pixels, plain, mode);
            ASSERT_EQ(std::vector<u8>(fast, fast + 8), std::vector<u8>(plain, plain + 8))
                << "block " << n << " alpha mode " << mode;
        }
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

// libsquish's decoder widens 5:6:5 end points by repeating their high bits;
// ours by x 255 / 31 (or 63), truncating. The two agree within one step in
// every channel, take the same palette entry for every pixel, and agree
// exactly on alpha.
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
                    ASSERT_LE(std::abs(i32(ChannelOf(ours[i], c)) - i32(theirs[i * 4 + c])), 1)
                        << "block " << n << " mode " << kind.mode << " pixel " << i << " channel " << c;
                }
                ASSERT_EQ(ChannelOf(ours[i], 3), theirs[i * 4 + 3]) << "block " << n << " mode " << kind.mode;
            }
        }
    }
}

}  // namespace dxt_codec_test
