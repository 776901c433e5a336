// The fast DXT encoder: exact on blocks of one or two colours, transparent
// pixels in index 3 of a three-colour block, and on gradients and noisy
// blocks an error close to the exhaustive pair search's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/maths/random.h"
#include "graphics/dxt_codec.h"
#include "graphics/dxt_fast_encode.h"

namespace dxt_fast_encode_test {

// Checks the fast encoder by round trip: each test builds sixteen packed pixels, encodes them,
// decodes the block again and compares. Error supplies the measure for the exactness test and for
// the comparison with the pair search. The transparency test looks at decoded alpha instead. Red
// sits in the low byte and alpha in the top one.
u32 Rgba(u32 r, u32 g, u32 b, u32 a = 255) { return r | g << 8 | b << 16 | a << 24; }

// The squared RGB error of the block's opaque pixels once decoded.
f64 Error(const u32 pixels[16], const u8* block, i32 alphaMode) {
    u32 decoded[16];
    DXT::DecodeBlock(decoded, 16, block, alphaMode);
    f64 sum = 0;
    for (int i = 0; i < 16; ++i) {
        // Below alpha 128 a pixel counts as transparent, so its colour is left out of the sum.
        if ((pixels[i] >> 24) < 128) continue;
        for (int k = 0; k < 3; ++k) {
            // Both channels become f64 before subtracting, since an unsigned difference would
            // wrap.
            const f64 d = f64((pixels[i] >> (8 * k)) & 0xFF) - f64((decoded[i] >> (8 * k)) & 0xFF);
            sum += d * d;
        }
    }
    return sum;
}

TEST(DxtFastEncode, OneAndTwoColourBlocksAreExact) {
    struct Case {
        const char* what;
        u32 a, b;
    };
    // Grid values here are level * 255 / 31 (63 for green) truncated: red level 8 gives 65, where
    // repeating the high bits would give 66.
    const Case cases[] = {
        {"one colour on the 5:6:5 grid", Rgba(255, 0, 0), Rgba(255, 0, 0)},
        {"black and white", Rgba(0, 0, 0), Rgba(255, 255, 255)},
        {"two colours on the grid", Rgba(65, 129, 246), Rgba(189, 20, 8)},
    };
    for (const Case& c : cases) {
        u32 px[16];
        for (int i = 0; i < 16; ++i) px[i] = (i * 7) % 3 == 0 ? c.a : c.b;
        u8 block[8];
        DXT::EncodeColourBlockFast(px, 16, block, 0);
        EXPECT_EQ(Error(px, block, 0), 0.0) << c.what;
        // The end points are little-endian 5:6:5 words, and their order picks the palette. Only w0
        // > w1 gives four colours, so even a one-colour block may not store equal words.
        const u32 w0 = block[0] | block[1] << 8, w1 = block[2] | block[3] << 8;
        EXPECT_GT(w0, w1) << c.what << ": an opaque block has four colours";
    }
}

TEST(DxtFastEncode, TransparentPixelsTakeIndexThree) {
    u32 px[16];
    // Pixels 0, 5, 10 and 15 are transparent; red runs from 50 to 180 over the others.
    for (int i = 0; i < 16; ++i) px[i] = i % 5 == 0 ? Rgba(0, 0, 0, 0) : Rgba(40 + i * 10, 90, 200);
    u8 block[8];
    DXT::EncodeColourBlockFast(px, 16, block, 0);
    const u32 w0 = block[0] | block[1] << 8, w1 = block[2] | block[3] << 8;
    EXPECT_LE(w0, w1);
    u32 decoded[16];
    DXT::DecodeBlock(decoded, 16, block, 0);
    for (int i = 0; i < 16; ++i) EXPECT_EQ((decoded[i] >> 24) == 0, i % 5 == 0) << "pixel " << i;
    // In DXT5 (alpha mode 2) the same block is four colours with its alpha apart.
    u8 five[16];
    DXT::EncodeBlockFast(px, 16, five, 2);
    DXT::DecodeBlock(decoded, 16, five, 2);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(decoded[i] >> 24, i % 5 == 0 ? 0u : 255u) << "pixel " << i;
}

TEST(DxtFastEncode, ItsErrorStaysNearThePairSearchs) {
    Random random{12345};
    f64 fast = 0, exhaustive = 0;
    for (int n = 0; n < 300; ++n) {
        u32 px[16];
        const i32 r0 = i32(random.Next() % 256), g0 = i32(random.Next() % 256), b0 = i32(random.Next() % 256);
        const i32 dr = i32(random.Next() % 120) - 60, dg = i32(random.Next() % 120) - 60, db = i32(random.Next() % 120) - 60;
        for (int i = 0; i < 16; ++i) {
            const f64 t = f64(i) / 15.0;
            auto ch = [&](i32 base, i32 d) {
                // Noise of -6 to 6 can leave the byte range; clamping stops a channel spilling
                // into its neighbour in Rgba.
                return u32(std::clamp(i32(base + d * t) + i32(random.Next() % 13) - 6, 0, 255));
            };
            px[i] = Rgba(ch(r0, dr), ch(g0, dg), ch(b0, db));
        }
        u8 a[8], b[8];
        DXT::EncodeColourBlockFast(px, 16, a, 0);
        DXT::EncodeColourBlock(px, 16, b, 0);
        fast += Error(px, a, 0);
        exhaustive += Error(px, b, 0);
    }
    // The bound holds for the totals over 300 blocks, so a single block may exceed it.
    EXPECT_LT(fast, exhaustive * 1.5) << "fast " << fast << ", pair search " << exhaustive;
}

}  // namespace dxt_fast_encode_test
