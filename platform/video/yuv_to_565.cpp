#include "platform/video/yuv_to_565.h"

#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Plat {

namespace {

int Clamp8(int v) { return v < 0 ? 0 : v > 255 ? 255 : v; }

void PlainRow(const std::uint8_t* yRow, const std::uint8_t* uRow, const std::uint8_t* vRow, std::uint32_t sx,
              std::uint32_t count, int xShift, std::uint8_t* out) {
    for (std::uint32_t x = 0; x < count; ++x, ++sx) {
        const std::uint16_t pixel = YuvPixelTo565(yRow[sx], uRow[sx >> xShift], vRow[sx >> xShift]);
        out[2 * x] = std::uint8_t(pixel & 0xFF);
        out[2 * x + 1] = std::uint8_t(pixel >> 8);
    }
}

#if defined(__SSE2__)
// One channel of eight pixels: (298 (Y' - 16) + term) >> 8, clamped to
// 0..255, in 16-bit lanes. luma holds (Y' - 16, 0) pairs, four pixels each.
__m128i Channel(__m128i lumaLo, __m128i lumaHi, __m128i term) {
    const __m128i scale = _mm_set1_epi32(298);
    const __m128i lo = _mm_add_epi32(_mm_madd_epi16(lumaLo, scale), _mm_unpacklo_epi32(term, term));
    const __m128i hi = _mm_add_epi32(_mm_madd_epi16(lumaHi, scale), _mm_unpackhi_epi32(term, term));
    const __m128i packed = _mm_packs_epi32(_mm_srai_epi32(lo, 8), _mm_srai_epi32(hi, 8));
    return _mm_min_epi16(_mm_max_epi16(packed, _mm_setzero_si128()), _mm_set1_epi16(255));
}

// Eight pixels from x (even) of a 4:2:0 row: eight luma bytes, four of each
// chroma.
void FourTwoZeroRow(const std::uint8_t* yRow, const std::uint8_t* uRow, const std::uint8_t* vRow, std::uint32_t sx,
                    std::uint32_t count, std::uint8_t* out) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i sixteen = _mm_set1_epi16(16), centre = _mm_set1_epi16(128);
    // Chroma pairs (Cb - 128, Cr - 128) and (C - 128, 1) against the
    // factors of each channel's chroma term (the rounding 128 included).
    const __m128i redFactors = _mm_set1_epi32(409 | 128 << 16);
    const __m128i greenFactors = _mm_set1_epi32(std::int32_t(std::uint32_t(std::uint16_t(-100)) |
                                                             std::uint32_t(std::uint16_t(-208)) << 16));
    const __m128i blueFactors = _mm_set1_epi32(516 | 128 << 16);
    const __m128i one = _mm_set1_epi16(1);
    std::uint32_t x = 0;
    for (; x + 8 <= count; x += 8, sx += 8) {
        std::uint32_t u4, v4;
        std::memcpy(&u4, uRow + (sx >> 1), 4);
        std::memcpy(&v4, vRow + (sx >> 1), 4);
        const __m128i y8 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(yRow + sx));
        const __m128i luma = _mm_sub_epi16(_mm_unpacklo_epi8(y8, zero), sixteen);
        const __m128i lumaLo = _mm_unpacklo_epi16(luma, zero), lumaHi = _mm_unpackhi_epi16(luma, zero);
        const __m128i d = _mm_sub_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(std::int32_t(u4)), zero), centre);
        const __m128i e = _mm_sub_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(std::int32_t(v4)), zero), centre);
        const __m128i red = _mm_madd_epi16(_mm_unpacklo_epi16(e, one), redFactors);
        const __m128i green = _mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(d, e), greenFactors), _mm_set1_epi32(128));
        const __m128i blue = _mm_madd_epi16(_mm_unpacklo_epi16(d, one), blueFactors);
        const __m128i r = Channel(lumaLo, lumaHi, red);
        const __m128i g = Channel(lumaLo, lumaHi, green);
        const __m128i b = Channel(lumaLo, lumaHi, blue);
        const __m128i words = _mm_or_si128(
            _mm_or_si128(_mm_slli_epi16(_mm_and_si128(r, _mm_set1_epi16(0xF8)), 8),
                         _mm_slli_epi16(_mm_and_si128(g, _mm_set1_epi16(0xFC)), 3)),
            _mm_srli_epi16(b, 3));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * x), words);
    }
    PlainRow(yRow, uRow, vRow, sx, count - x, 1, out + 2 * x);
}
#endif

}  // namespace

std::uint16_t YuvPixelTo565(int luma, int cb, int cr) {
    const int c = 298 * (luma - 16);
    const int d = cb - 128, e = cr - 128;
    const int r = Clamp8((c + 409 * e + 128) >> 8);
    const int g = Clamp8((c - 100 * d - 208 * e + 128) >> 8);
    const int b = Clamp8((c + 516 * d + 128) >> 8);
    return std::uint16_t(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

void YuvToRgb565(const YuvPlane& luma, const YuvPlane& cb, const YuvPlane& cr, std::uint32_t x, std::uint32_t y,
                 std::uint32_t width, std::uint32_t height, int xShift, int yShift, std::uint8_t* destination,
                 std::uint32_t pitch) {
    for (std::uint32_t row = 0; row < height; ++row) {
        const std::uint32_t sy = y + row;
        const std::uint8_t* yRow = luma.data + std::ptrdiff_t(sy) * luma.stride;
        const std::uint8_t* uRow = cb.data + std::ptrdiff_t(sy >> yShift) * cb.stride;
        const std::uint8_t* vRow = cr.data + std::ptrdiff_t(sy >> yShift) * cr.stride;
        std::uint8_t* out = destination + std::size_t(row) * pitch;
#if defined(__SSE2__)
        if (xShift == 1 && x % 2 == 0) {
            FourTwoZeroRow(yRow, uRow, vRow, x, width, out);
            continue;
        }
#endif
        PlainRow(yRow, uRow, vRow, x, width, xShift, out);
    }
}

}  // namespace Plat
