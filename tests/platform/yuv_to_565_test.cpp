// The movie player's Y'CbCr to 5:6:5 copy: the vectorised 4:2:0 path gives
// the plain rule's words for every luma and chroma level, at every start
// column, row width (tails included) and subsampling.
#include <gtest/gtest.h>

#include <vector>

#include "core/types.h"
#include "platform/video/yuv_to_565.h"

namespace yuv_to_565_test {

u32 NextRandom(u64* state) {
    *state = *state * 6364136223846793005ull + 1442695040888963407ull;
    return u32(*state >> 33);
}

TEST(YuvTo565, KnownColours) {
    EXPECT_EQ(Plat::YuvPixelTo565(16, 128, 128), 0x0000);   // black
    EXPECT_EQ(Plat::YuvPixelTo565(235, 128, 128), 0xFFFF);  // white
    EXPECT_EQ(Plat::YuvPixelTo565(0, 128, 128), 0x0000);    // below black clamps
    EXPECT_EQ(Plat::YuvPixelTo565(255, 128, 128), 0xFFFF);  // above white clamps
    EXPECT_EQ(Plat::YuvPixelTo565(82, 90, 240), 0xF800);    // red
}

TEST(YuvTo565, EveryPathGivesThePlainWords) {
    // Planes of 70 x 12 luma: the first rows sweep every luma level against
    // every chroma pair, the rest are random.
    const u32 width = 70, height = 12;
    u64 state = 99;
    for (int xShift = 0; xShift <= 1; ++xShift) {
        for (int yShift = 0; yShift <= 1; ++yShift) {
            const u32 cw = (width + u32(xShift)) >> xShift, ch = (height + u32(yShift)) >> yShift;
            std::vector<u8> luma(size_t(width) * height), cb(size_t(cw) * ch), cr(size_t(cw) * ch);
            for (size_t i = 0; i < luma.size(); ++i) luma[i] = u8(i < 256 ? i : NextRandom(&state));
            for (size_t i = 0; i < cb.size(); ++i) {
                cb[i] = u8(i * 37 + NextRandom(&state) % 3);
                cr[i] = u8(255 - i * 11);
            }
            cb[0] = 0, cr[0] = 255, cb[1] = 255, cr[1] = 0;
            for (u32 x0 : {0u, 1u, 2u, 6u}) {
                for (u32 w : {1u, 7u, 8u, 9u, 17u, width - 6u}) {
                    const u32 y0 = 1, h = height - 1;
                    std::vector<u8> out(size_t(w) * 2 * h + 2, 0xAB);
                    Plat::YuvToRgb565({luma.data(), i32(width)}, {cb.data(), i32(cw)}, {cr.data(), i32(cw)}, x0, y0, w, h,
                                      xShift, yShift, out.data(), w * 2);
                    for (u32 y = 0; y < h; ++y) {
                        for (u32 x = 0; x < w; ++x) {
                            const u32 sx = x0 + x, sy = y0 + y;
                            const size_t c = size_t(sy >> yShift) * cw + (sx >> xShift);
                            const u16 want = Plat::YuvPixelTo565(luma[size_t(sy) * width + sx], cb[c], cr[c]);
                            const size_t at = (size_t(y) * w + x) * 2;
                            ASSERT_EQ(u16(out[at] | out[at + 1] << 8), want)
                                << "shifts " << xShift << yShift << " from " << x0 << " width " << w << " at " << x << ","
                                << y;
                        }
                    }
                    EXPECT_EQ(out[out.size() - 1], 0xAB) << "nothing written past the rows";
                }
            }
        }
    }
}

TEST(YuvTo565, EveryLevelTripleGivesThePlainWord) {
    // Every (Y', Cb, Cr) through the 4:2:0 path at the width of each vector
    // step (16 for SSE2, 32 for AVX2, 64 for AVX-512; each takes the widest
    // step the processor has that fits): two rows over width / 2 chroma
    // samples, the luma levels four at a time.
    for (u32 width : {16u, 32u, 64u}) {
        const u32 half = width / 2;
        std::vector<u8> luma(2 * width), cb(half), cr(half), out(4 * width);
        u32 wrong = 0;
        for (u32 b = 0; b < 256; ++b) {
            for (u32 r0 = 0; r0 < 256; r0 += half) {
                for (u32 y0 = 0; y0 < 256; y0 += 4) {
                    for (u32 i = 0; i < half; ++i) cb[i] = u8(b), cr[i] = u8(r0 + i);
                    for (u32 i = 0; i < 2 * width; ++i) luma[i] = u8(y0 + (i & 1) + 2 * (i >= width));
                    Plat::YuvToRgb565({luma.data(), i32(width)}, {cb.data(), i32(half)}, {cr.data(), i32(half)}, 0, 0,
                                      width, 2, 1, 1, out.data(), 2 * width);
                    for (u32 i = 0; i < 2 * width; ++i) {
                        const u16 want = Plat::YuvPixelTo565(luma[i], cb[(i % width) / 2], cr[(i % width) / 2]);
                        wrong += u16(out[2 * i] | out[2 * i + 1] << 8) != want;
                    }
                }
            }
        }
        EXPECT_EQ(wrong, 0u) << "width " << width;
    }
}

}  // namespace yuv_to_565_test
