#include "platform/video/yuv_to_565.h"

#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define VELKOR_YUV_AVX2 1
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
// The copy in 16-bit lanes, exact to the plain rule. A sample unpacked into
// the high byte of a lane is the sample times 256, so one high multiply
// gives floor(k C / 4) for the fractional factors: luma 19072 / 65536 * 256
// = 74.5 = 298 / 4, red 26176 / 65536 * 256 = 102.25 = 409 / 4; green's and
// blue's factors are whole. The chroma terms carry the rounding 32 less
// 298 * 16 / 4, so a channel is the saturating sum of luma and term shifted
// down six bits, clamped by the saturating pack to bytes (a sum past 32767
// is over 255 either way). Each chroma sample's terms serve two pixels of a
// row and, in 4:2:0, two rows. The loops over the three channels are
// unrolled by request: left as loops at -O2, their arrays live in memory and
// the copy takes about twice as long.
constexpr short kLumaFactor = 19072, kRedFactor = 26176, kGreenFromCb = -25 * 256, kGreenFromCr = -52 * 256;
constexpr short kTermBias = 32 - 298 * 16 / 4;

struct ChromaTerms {
    __m128i term[3][2];  // red, green, blue; pixels 0-7 and 8-15
};

ChromaTerms ChromaOf(const std::uint8_t* u, const std::uint8_t* v) {
    const __m128i zero = _mm_setzero_si128(), sign = _mm_set1_epi16(short(0x8000)), bias = _mm_set1_epi16(kTermBias);
    // (C - 128) * 256 for eight samples.
    const __m128i d = _mm_xor_si128(_mm_unpacklo_epi8(zero, _mm_loadl_epi64(reinterpret_cast<const __m128i*>(u))), sign);
    const __m128i e = _mm_xor_si128(_mm_unpacklo_epi8(zero, _mm_loadl_epi64(reinterpret_cast<const __m128i*>(v))), sign);
    const __m128i term[3] = {
        _mm_add_epi16(_mm_mulhi_epi16(e, _mm_set1_epi16(kRedFactor)), bias),
        _mm_add_epi16(_mm_add_epi16(_mm_mulhi_epi16(d, _mm_set1_epi16(kGreenFromCb)),
                                    _mm_mulhi_epi16(e, _mm_set1_epi16(kGreenFromCr))),
                      bias),
        _mm_add_epi16(_mm_add_epi16(_mm_srai_epi16(d, 1), _mm_srai_epi16(d, 8)), bias)};  // 128 d + d
    ChromaTerms terms;
    #pragma GCC unroll 3
    for (int c = 0; c < 3; ++c) {
        terms.term[c][0] = _mm_unpacklo_epi16(term[c], term[c]);
        terms.term[c][1] = _mm_unpackhi_epi16(term[c], term[c]);
    }
    return terms;
}

// Sixteen pixels of one row with their chroma terms.
void SixteenPixels(const std::uint8_t* y, const ChromaTerms& terms, std::uint8_t* out) {
    const __m128i zero = _mm_setzero_si128(), factor = _mm_set1_epi16(kLumaFactor);
    const __m128i y16 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(y));
    const __m128i luma[2] = {_mm_mulhi_epu16(_mm_unpacklo_epi8(zero, y16), factor),
                             _mm_mulhi_epu16(_mm_unpackhi_epi8(zero, y16), factor)};
    __m128i channel[3];
    #pragma GCC unroll 3
    for (int c = 0; c < 3; ++c) {
        channel[c] = _mm_packus_epi16(_mm_srai_epi16(_mm_adds_epi16(luma[0], terms.term[c][0]), 6),
                                      _mm_srai_epi16(_mm_adds_epi16(luma[1], terms.term[c][1]), 6));
    }
    // Bytes of the words: red's top five bits and green's top three, then
    // green's next three and blue's top five.
    const __m128i g = channel[1];
    const __m128i high = _mm_or_si128(_mm_and_si128(channel[0], _mm_set1_epi8(char(0xF8))),
                                      _mm_and_si128(_mm_srli_epi16(g, 5), _mm_set1_epi8(0x07)));
    const __m128i low = _mm_or_si128(_mm_and_si128(_mm_slli_epi16(g, 3), _mm_set1_epi8(char(0xE0))),
                                     _mm_and_si128(_mm_srli_epi16(channel[2], 3), _mm_set1_epi8(0x1F)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(low, high));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16), _mm_unpackhi_epi8(low, high));
}

#if defined(VELKOR_YUV_AVX2)
// The same sums thirty-two pixels at a time, on processors with AVX2 (asked
// once at run time). The 256-bit unpacks and packs work within each 128-bit
// half, so the chroma duplicated by unpacking lines up with the luma
// unpacked the same way, and the bytes come out in order; only the words
// need their halves put together.
__attribute__((target("avx2"))) std::uint32_t FourTwoZeroAvx2(const std::uint8_t* const yRows[2], int rowCount,
                                                               const std::uint8_t* uRow, const std::uint8_t* vRow,
                                                               std::uint32_t sx, std::uint32_t x, std::uint32_t count,
                                                               std::uint8_t* const outs[2]) {
    const __m256i zero = _mm256_setzero_si256(), sign = _mm256_set1_epi16(short(0x8000));
    const __m256i bias = _mm256_set1_epi16(kTermBias), factor = _mm256_set1_epi16(kLumaFactor);
    for (; x + 32 <= count; x += 32) {
        const std::uint32_t c = (sx + x) >> 1;
        const __m256i d = _mm256_xor_si256(
            _mm256_slli_epi16(_mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(uRow + c))), 8), sign);
        const __m256i e = _mm256_xor_si256(
            _mm256_slli_epi16(_mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(vRow + c))), 8), sign);
        const __m256i term[3] = {
            _mm256_add_epi16(_mm256_mulhi_epi16(e, _mm256_set1_epi16(kRedFactor)), bias),
            _mm256_add_epi16(_mm256_add_epi16(_mm256_mulhi_epi16(d, _mm256_set1_epi16(kGreenFromCb)),
                                              _mm256_mulhi_epi16(e, _mm256_set1_epi16(kGreenFromCr))),
                             bias),
            _mm256_add_epi16(_mm256_add_epi16(_mm256_srai_epi16(d, 1), _mm256_srai_epi16(d, 8)), bias)};
        __m256i t[3][2];
        #pragma GCC unroll 3
        for (int k = 0; k < 3; ++k) {
            t[k][0] = _mm256_unpacklo_epi16(term[k], term[k]);
            t[k][1] = _mm256_unpackhi_epi16(term[k], term[k]);
        }
        for (int r = 0; r < rowCount; ++r) {
            const __m256i y32 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(yRows[r] + sx + x));
            const __m256i luma[2] = {_mm256_mulhi_epu16(_mm256_unpacklo_epi8(zero, y32), factor),
                                     _mm256_mulhi_epu16(_mm256_unpackhi_epi8(zero, y32), factor)};
            __m256i channel[3];
            #pragma GCC unroll 3
            for (int k = 0; k < 3; ++k) {
                channel[k] = _mm256_packus_epi16(_mm256_srai_epi16(_mm256_adds_epi16(luma[0], t[k][0]), 6),
                                                 _mm256_srai_epi16(_mm256_adds_epi16(luma[1], t[k][1]), 6));
            }
            const __m256i g = channel[1];
            const __m256i high = _mm256_or_si256(_mm256_and_si256(channel[0], _mm256_set1_epi8(char(0xF8))),
                                                 _mm256_and_si256(_mm256_srli_epi16(g, 5), _mm256_set1_epi8(0x07)));
            const __m256i low = _mm256_or_si256(_mm256_and_si256(_mm256_slli_epi16(g, 3), _mm256_set1_epi8(char(0xE0))),
                                                _mm256_and_si256(_mm256_srli_epi16(channel[2], 3), _mm256_set1_epi8(0x1F)));
            const __m256i first = _mm256_unpacklo_epi8(low, high), second = _mm256_unpackhi_epi8(low, high);
            std::uint8_t* out = outs[r] + 2 * x;
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_permute2x128_si256(first, second, 0x20));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 32), _mm256_permute2x128_si256(first, second, 0x31));
        }
    }
    return x;
}

bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

// Sixty-four pixels at a time where the processor has AVX-512BW (asked once
// at run time), in the AVX2 path's order of lanes; a three-input bit
// select makes each byte of the words from two channels, and the words'
// quarters are put in order across the two results.
__attribute__((target("avx512f,avx512bw"))) std::uint32_t FourTwoZeroAvx512(
    const std::uint8_t* const yRows[2], int rowCount, const std::uint8_t* uRow, const std::uint8_t* vRow,
    std::uint32_t sx, std::uint32_t x, std::uint32_t count, std::uint8_t* const outs[2]) {
    const __m512i zero = _mm512_setzero_si512(), sign = _mm512_set1_epi16(short(0x8000));
    const __m512i bias = _mm512_set1_epi16(kTermBias), factor = _mm512_set1_epi16(kLumaFactor);
    const __m512i redBits = _mm512_set1_epi8(char(0xF8)), greenBits = _mm512_set1_epi8(char(0xE0));
    const __m512i firstOrder = _mm512_set_epi64(11, 10, 3, 2, 9, 8, 1, 0);
    const __m512i secondOrder = _mm512_set_epi64(15, 14, 7, 6, 13, 12, 5, 4);
    constexpr int kSelect = 0xCA;  // first input ? second : third, bit by bit
    for (; x + 64 <= count; x += 64) {
        const std::uint32_t c = (sx + x) >> 1;
        const __m512i d = _mm512_xor_si512(
            _mm512_slli_epi16(_mm512_cvtepu8_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(uRow + c))), 8),
            sign);
        const __m512i e = _mm512_xor_si512(
            _mm512_slli_epi16(_mm512_cvtepu8_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(vRow + c))), 8),
            sign);
        const __m512i term[3] = {
            _mm512_add_epi16(_mm512_mulhi_epi16(e, _mm512_set1_epi16(kRedFactor)), bias),
            _mm512_add_epi16(_mm512_add_epi16(_mm512_mulhi_epi16(d, _mm512_set1_epi16(kGreenFromCb)),
                                              _mm512_mulhi_epi16(e, _mm512_set1_epi16(kGreenFromCr))),
                             bias),
            _mm512_add_epi16(_mm512_add_epi16(_mm512_srai_epi16(d, 1), _mm512_srai_epi16(d, 8)), bias)};
        __m512i t[3][2];
        #pragma GCC unroll 3
        for (int k = 0; k < 3; ++k) {
            t[k][0] = _mm512_unpacklo_epi16(term[k], term[k]);
            t[k][1] = _mm512_unpackhi_epi16(term[k], term[k]);
        }
        for (int r = 0; r < rowCount; ++r) {
            const __m512i y64 = _mm512_loadu_si512(yRows[r] + sx + x);
            const __m512i luma[2] = {_mm512_mulhi_epu16(_mm512_unpacklo_epi8(zero, y64), factor),
                                     _mm512_mulhi_epu16(_mm512_unpackhi_epi8(zero, y64), factor)};
            __m512i channel[3];
            #pragma GCC unroll 3
            for (int k = 0; k < 3; ++k) {
                channel[k] = _mm512_packus_epi16(_mm512_srai_epi16(_mm512_adds_epi16(luma[0], t[k][0]), 6),
                                                 _mm512_srai_epi16(_mm512_adds_epi16(luma[1], t[k][1]), 6));
            }
            const __m512i high = _mm512_ternarylogic_epi64(redBits, channel[0], _mm512_srli_epi16(channel[1], 5), kSelect);
            const __m512i low = _mm512_ternarylogic_epi64(greenBits, _mm512_slli_epi16(channel[1], 3),
                                                          _mm512_srli_epi16(channel[2], 3), kSelect);
            const __m512i first = _mm512_unpacklo_epi8(low, high), second = _mm512_unpackhi_epi8(low, high);
            std::uint8_t* out = outs[r] + 2 * x;
            _mm512_storeu_si512(out, _mm512_permutex2var_epi64(first, firstOrder, second));
            _mm512_storeu_si512(out + 64, _mm512_permutex2var_epi64(first, secondOrder, second));
        }
    }
    return x;
}

bool HasAvx512() {
    static const bool has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
    return has;
}
#endif

// One or two rows (rowCount) from x (even) sharing a row of horizontally
// halved chroma.
void FourTwoZeroRows(const std::uint8_t* const yRows[2], int rowCount, const std::uint8_t* uRow,
                     const std::uint8_t* vRow, std::uint32_t sx, std::uint32_t count, std::uint8_t* const outs[2]) {
    std::uint32_t x = 0;
#if defined(VELKOR_YUV_AVX2)
    if (HasAvx512()) x = FourTwoZeroAvx512(yRows, rowCount, uRow, vRow, sx, x, count, outs);
    if (HasAvx2()) x = FourTwoZeroAvx2(yRows, rowCount, uRow, vRow, sx, x, count, outs);
#endif
    for (; x + 16 <= count; x += 16) {
        const ChromaTerms terms = ChromaOf(uRow + ((sx + x) >> 1), vRow + ((sx + x) >> 1));
        for (int r = 0; r < rowCount; ++r) SixteenPixels(yRows[r] + sx + x, terms, outs[r] + 2 * x);
    }
    for (int r = 0; r < rowCount; ++r) PlainRow(yRows[r], uRow, vRow, sx + x, count - x, 1, outs[r] + 2 * x);
}
#endif

}  // namespace

std::uint16_t YuvPixelTo565(int luma, int cb, int cr) {
    // Quarter steps floored, then the rounding 32 and six bits down: the
    // vector paths' sums, which fit 16-bit lanes.
    const int c = (298 * (luma - 16)) >> 2;
    const int d = cb - 128, e = cr - 128;
    const int r = Clamp8((c + ((409 * e) >> 2) + 32) >> 6);
    const int g = Clamp8((c - 25 * d - 52 * e + 32) >> 6);
    const int b = Clamp8((c + 129 * d + 32) >> 6);
    return std::uint16_t(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

const char* YuvToRgb565Path() {
#if defined(VELKOR_YUV_AVX2)
    if (HasAvx512()) return "AVX-512BW";
    if (HasAvx2()) return "AVX2";
#endif
#if defined(__SSE2__)
    return "SSE2";
#else
    return "plain";
#endif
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
            // In 4:2:0 an even row and the next share their chroma row.
            const int rowCount = yShift == 1 && sy % 2 == 0 && row + 1 < height ? 2 : 1;
            const std::uint8_t* const yRows[2] = {yRow, yRow + luma.stride};
            std::uint8_t* const outs[2] = {out, out + pitch};
            FourTwoZeroRows(yRows, rowCount, uRow, vRow, x, width, outs);
            row += std::uint32_t(rowCount - 1);
            continue;
        }
#endif
        PlainRow(yRow, uRow, vRow, x, width, xShift, out);
    }
}

}  // namespace Plat
