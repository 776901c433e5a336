// The data tools' fitted DXT encoder: its block cases (one colour, two
// colours, gradients, 1-bit alpha), the encoder against the plain search of
// the block's own colours, and its paths giving the same blocks. Its blocks
// are measured as a card decodes them (libsquish's decoder widens 5:6:5 by
// repeating the high bits, as cards do).
#include <gtest/gtest.h>
#include <squish.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/files/le_bytes.h"
#include "graphics/dxt_codec.h"
#include "tests/graphics/dxt_test_blocks.h"

// The codec's sources compiled here once more (the test programs' own code
// is compiled without optimisation), and again without SSE2 for their plain
// C++ paths; the headers they include are in already.
namespace dxt_fit_here {
#include "graphics/dxt_codec.cpp"
#include "graphics/dxt_fit_encoder.cpp"
}  // namespace dxt_fit_here
#pragma push_macro("__SSE2__")
#undef __SSE2__
namespace dxt_fit_plain {
#include "graphics/dxt_codec.cpp"
#include "graphics/dxt_fit_encoder.cpp"
}  // namespace dxt_fit_plain
#pragma pop_macro("__SSE2__")

namespace dxt_fit_encoder_test {

using namespace DxtTestBlocks;

// A block decoded as a card decodes it (libsquish's decoder).
void CardDecode(u32* pixels, const u8* block, i32 mode) {
    const int flags[3] = {squish::kDxt1, squish::kDxt3, squish::kDxt5};
    u8 rgba[64];
    squish::Decompress(rgba, block, flags[mode]);
    for (u32 i = 0; i < 16; ++i) pixels[i] = Rgba(rgba[4 * i], rgba[4 * i + 1], rgba[4 * i + 2], rgba[4 * i + 3]);
}

// The squared RGB error of the block's pixels of alpha 128 and more once
// decoded (in DXT1 the others are transparent).
u32 DecodedError(const Block& block, const u8* encoded, i32 mode) {
    u32 decoded[16];
    CardDecode(decoded, encoded, mode);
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

TEST(DxtFitEncoder, ColourBlocksRoundTrip) {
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
            DXT::EncodeBlockFitted(block.pixels, 16, out, mode);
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

TEST(DxtFitEncoder, OneColourBlocksComeAsNearAsAnyPair) {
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
            DXT::EncodeBlockFitted(block.pixels, 16, out, mode);
            u32 decoded[16];
            CardDecode(decoded, out, mode);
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

TEST(DxtFitEncoder, OneBitAlphaBlockUsesThreeColoursAndTransparent) {
    Block block = Filled(Rgba(40, 80, 120, 255));
    block.pixels[5] = Rgba(255, 255, 255, 0);
    block.pixels[6] = Rgba(8, 8, 8, 255);
    u8 out[8];
    DXT::EncodeBlockFitted(block.pixels, 16, out, 0);
    EXPECT_LE(LeBytes::LoadU16(out), LeBytes::LoadU16(out + 2));
    EXPECT_EQ(IndexOf(out, 5), 3u);
    for (u32 i = 0; i < 16; ++i) {
        if (i != 5) {
            EXPECT_NE(IndexOf(out, i), 3u) << i;
        }
    }
    u32 decoded[16];
    CardDecode(decoded, out, 0);
    EXPECT_EQ(decoded[5], 0u);
    // The transparent pixel costs nothing: the two colours are met within
    // their 5:6:5 precision.
    EXPECT_LE(DecodedError(block, out, 0), 15u * 3 * 4 * 4);
    // Alpha 127 is transparent, 128 is not.
    block.pixels[5] = Rgba(40, 80, 120, 128);
    DXT::EncodeBlockFitted(block.pixels, 16, out, 0);
    EXPECT_GT(LeBytes::LoadU16(out), LeBytes::LoadU16(out + 2));
    block.pixels[5] = Rgba(40, 80, 120, 127);
    DXT::EncodeBlockFitted(block.pixels, 16, out, 0);
    EXPECT_LT(LeBytes::LoadU16(out), LeBytes::LoadU16(out + 2));
    // Every pixel transparent.
    DXT::EncodeBlockFitted(Filled(Rgba(9, 9, 9, 3)).pixels, 16, out, 0);
    CardDecode(decoded, out, 0);
    for (u32 i = 0; i < 16; ++i) EXPECT_EQ(decoded[i], 0u) << i;
}

// Blocks of four kinds: noise, few colours, near-flat, gradients; with and
// without transparent pixels and partial alpha.
Block RandomBlock(BlockRandom& random, u32 kind) { return DxtTestBlocks::RandomBlock(random, kind, 4); }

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
            CardDecode(palette, trial, mode);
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

TEST(DxtFitEncoder, NoWorseThanThePlainPairSearch) {
    BlockRandom random{12345};
    u64 ours = 0, plain = 0;
    for (u32 n = 0; n < 1200; ++n) {
        const Block block = RandomBlock(random, n);
        for (i32 mode : {0, 2}) {
            u8 out[16];
            DXT::EncodeBlockFitted(block.pixels, 16, out, mode);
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

TEST(DxtFitEncoder, GradientsDecodeNearTheirLine) {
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
        DXT::EncodeBlockFitted(block.pixels, 16, out, 0);
        const u32 error = DecodedError(block, out, 0);
        EXPECT_LE(f64(error), f64(PlainPairSearchError(block, 0)) * 1.1) << ramp.from[0] << " " << ramp.from[1];
        f64 step2 = 0;
        for (int k = 0; k < 3; ++k) step2 += f64(ramp.to[k] - ramp.from[k]) * (ramp.to[k] - ramp.from[k]) / 9.0;
        EXPECT_LE(f64(error), 16.0 * (step2 / 12.0) * 1.3 + 16 * 3 * 4) << ramp.from[0] << " " << ramp.from[1];
    }
}

// The library's encoder (built with optimisation), the same sources built
// here and their plain paths give the same blocks in every mode: noise, few
// colours, colours within a few levels and within one (the one-level
// pairs), gradients; opaque, with transparent pixels, with any alpha.
TEST(DxtFitEncoder, EveryPathGivesTheSameBlocks) {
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
            DXT::EncodeBlockFitted(block.pixels, 16, library, mode);
            dxt_fit_here::DXT::EncodeBlockFitted(block.pixels, 16, here, mode);
            dxt_fit_plain::DXT::EncodeBlockFitted(block.pixels, 16, plain, mode);
            const std::vector<u8> want(library, library + 16);
            ASSERT_EQ(want, std::vector<u8>(here, here + 16)) << "block " << n << " mode " << mode;
            ASSERT_EQ(want, std::vector<u8>(plain, plain + 16)) << "block " << n << " mode " << mode;
        }
    }
}

}  // namespace dxt_fit_encoder_test
