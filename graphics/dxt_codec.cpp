// The game's DXT codec: the pair search of the block's own colours, the
// alpha encoders, the decoder and the DXT1 to DXT5 conversion (the data
// tools' fitted colour encoder is in dxt_fit_encoder.cpp).
#include "graphics/dxt_codec.h"

#include <cstring>
#include <limits>
#include <utility>

#include "core/files/le_bytes.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace DXT {

namespace dxt_codec {

const u32* DxtRow(const u32* pixels, u32 pitch, u32 row) { return pixels + size_t(row) * (pitch / 4); }

u32 DxtPixel(const u32* pixels, u32 pitch, u32 i) { return DxtRow(pixels, pitch, i / 4)[i % 4]; }

u8 DxtByte(u32 pixel, int channel) { return u8(pixel >> (8 * channel)); }

// The channels a 5:6:5 word keeps: red & 0xF8, green & 0xFC, blue & 0xF8.
constexpr u32 kKept565 = 0x00F8FCF8u;

u16 Word565(u32 pixel) {
    return u16(u32(DxtByte(pixel, 0) >> 3) << 11 | u32(DxtByte(pixel, 1) >> 2) << 5 | u32(DxtByte(pixel, 2) >> 3));
}

// A pixel left out of the error: a transparent one of a three-colour block.
constexpr u8 kLeftOut = 0xFF;

// The block as a trial measures it: its distinct colours, each with the
// summed alpha of its pixels (the weight of its squared distance), and
// which colour each pixel has. Pixels of one colour take one entry, so a
// trial measures each colour once; the sum is the same.
struct Measured {
    u32 count = 0;
    i32 rgb[16][3];
    u32 weight[16];
    u32 key[16];
    u8 colourOf[16];
#if defined(__SSE2__)
    // Each colour four times in 16-bit lanes: (red, green) and (blue, 0).
    __m128i rg[16], b0[16];
#endif
};

void Measure(const u32* pixels, u32 pitch, bool transparent, Measured* m) {
    m->count = 0;
    for (u32 i = 0; i < 16; ++i) {
        const u32 p = DxtPixel(pixels, pitch, i);
        const u32 alpha = DxtByte(p, 3);
        if (transparent && alpha < 128) {
            m->colourOf[i] = kLeftOut;
            continue;
        }
        const u32 key = p & 0x00FFFFFFu;
        u32 k = 0;
        while (k < m->count && m->key[k] != key) ++k;
        if (k == m->count) {
            m->key[k] = key;
            m->weight[k] = 0;
            for (int c = 0; c < 3; ++c) m->rgb[k][c] = DxtByte(p, c);
#if defined(__SSE2__)
            m->rg[k] = _mm_set1_epi32(i32(u32(DxtByte(p, 0)) | u32(DxtByte(p, 1)) << 16));
            m->b0[k] = _mm_set1_epi32(i32(DxtByte(p, 2)));
#endif
            ++m->count;
        }
        m->weight[k] += alpha;
        m->colourOf[i] = u8(k);
    }
}

// One trial of a pair of colours (see TryEndPoints) over a measured block.
u32 TryPair(const Measured& m, u32 a, u32 b, bool transparent, u8* out, u32 limit) {
    u16 wordA = Word565(a), wordB = Word565(b);
    if (wordA == wordB) {
        if (wordB != 0) {
            --wordB;
        } else {
            ++wordA;
        }
    }
    if ((wordA < wordB) != transparent) {
        std::swap(wordA, wordB);
        std::swap(a, b);
    }
    i32 palette[4][3];
    for (int c = 0; c < 3; ++c) {
        const i32 x = DxtByte(a, c), y = DxtByte(b, c);
        palette[0][c] = x;
        palette[1][c] = y;
        palette[2][c] = transparent ? (x + y) / 2 : (2 * x + y) / 3;
        palette[3][c] = transparent ? 0 : (x + 2 * y) / 3;
    }
    u8 entryOf[16];
    u32 error = 0;
#if defined(__SSE2__)
    // The four entries' distances at once: (red, green) and (blue, 0)
    // differences in 16-bit lanes, squared and summed in pairs; in
    // three-colour mode entry 3 lies beyond any. Compared as floats (exact:
    // distances are below 2^18), which have a minimum.
    const __m128i paletteRg = _mm_setr_epi16(i16(palette[0][0]), i16(palette[0][1]), i16(palette[1][0]),
                                             i16(palette[1][1]), i16(palette[2][0]), i16(palette[2][1]),
                                             i16(palette[3][0]), i16(palette[3][1]));
    const __m128i paletteB0 = _mm_setr_epi32(palette[0][2], palette[1][2], palette[2][2], palette[3][2]);
    const __m128i beyond = _mm_setr_epi32(0, 0, 0, transparent ? 0x3FFFFFFF : 0);
    for (u32 k = 0; k < m.count; ++k) {
        const __m128i drg = _mm_sub_epi16(m.rg[k], paletteRg), db = _mm_sub_epi16(m.b0[k], paletteB0);
        const __m128i d = _mm_or_si128(_mm_add_epi32(_mm_madd_epi16(drg, drg), _mm_madd_epi16(db, db)), beyond);
        const __m128 f = _mm_cvtepi32_ps(d);
        __m128 least = _mm_min_ps(f, _mm_shuffle_ps(f, f, 0x4E));
        least = _mm_min_ps(least, _mm_shuffle_ps(least, least, 0xB1));
        // The first of equals.
        const u32 entry = u32(__builtin_ctz(u32(_mm_movemask_ps(_mm_cmpeq_ps(f, least)))));
        const u32 nearest = u32(_mm_cvtss_si32(least));
#else
    const u32 entries = transparent ? 3 : 4;
    for (u32 k = 0; k < m.count; ++k) {
        const i32* x = m.rgb[k];
        u32 nearest = std::numeric_limits<u32>::max(), entry = 0;
        for (u32 e = 0; e < entries; ++e) {
            const i32 dr = x[0] - palette[e][0], dg = x[1] - palette[e][1], db = x[2] - palette[e][2];
            const u32 d = u32(dr * dr + dg * dg + db * db);
            if (d < nearest) nearest = d, entry = e;
        }
#endif
        // At most 16 x 255 x 3 x 255^2: within 32 bits.
        error += m.weight[k] * nearest;
        if (error > limit) return limit;
        entryOf[k] = u8(entry);
    }
    u32 indices = 0;
    for (u32 i = 0; i < 16; ++i) {
        const u32 k = m.colourOf[i];
        indices |= (k == kLeftOut ? 3u : u32(entryOf[k])) << (2 * i);
    }
    LeBytes::StoreU16(out, wordA);
    LeBytes::StoreU16(out + 2, wordB);
    LeBytes::StoreU32(out + 4, indices);
    return error;
}

bool HasTransparentPixel(const u32* pixels, u32 pitch, i32 alphaMode) {
    if (alphaMode != 0) return false;
    for (u32 i = 0; i < 16; ++i) {
        if (DxtByte(DxtPixel(pixels, pitch, i), 3) < 128) return true;
    }
    return false;
}

// A 5:6:5 word widened to eight bits a channel: r5 x 255 / 31 and so on.
void Widen(u16 word, i32 out[3]) {
    out[0] = i32((word >> 11) & 31) * 255 / 31;
    out[1] = i32((word >> 5) & 63) * 255 / 63;
    out[2] = i32(word & 31) * 255 / 31;
}

}  // namespace dxt_codec

using namespace dxt_codec;

void AlphaPalette(u32 a0, u32 a1, u8 out[8]) {
    out[0] = u8(a0);
    out[1] = u8(a1);
    if (a0 <= a1) {
        for (u32 k = 1; k <= 4; ++k) out[1 + k] = u8((a0 * (5 - k) + a1 * k) / 5);
        out[6] = 0;
        out[7] = 255;
    } else {
        for (u32 k = 1; k <= 6; ++k) out[1 + k] = u8((a0 * (7 - k) + a1 * k) / 7);
    }
}

void EncodeAlphaBlock(const u32* pixels, u32 pitch, u8* out) {
    u32 zeros = 0, fulls = 0, low = 255, high = 0;
#if defined(__SSE2__)
    __m128i rows[4];
    for (u32 row = 0; row < 4; ++row) {
        rows[row] = _mm_srli_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(DxtRow(pixels, pitch, row))), 24);
    }
    const __m128i values = _mm_packus_epi16(_mm_packs_epi32(rows[0], rows[1]), _mm_packs_epi32(rows[2], rows[3]));
    const __m128i isZero = _mm_cmpeq_epi8(values, _mm_setzero_si128());
    const __m128i isFull = _mm_cmpeq_epi8(values, _mm_set1_epi8(-1));
    zeros = u32(_mm_movemask_epi8(isZero));  // a bit for each (only whether any counts)
    fulls = u32(_mm_movemask_epi8(isFull));
    // The range without 0 and 255: those count as 255 for the least, 0 for
    // the most.
    __m128i least = _mm_or_si128(values, isZero);
    __m128i most = _mm_andnot_si128(isFull, values);
    for (int step = 0; step < 4; ++step) {
        const __m128i l = step == 0 ? _mm_srli_si128(least, 8) : step == 1 ? _mm_srli_si128(least, 4)
                        : step == 2 ? _mm_srli_si128(least, 2) : _mm_srli_si128(least, 1);
        const __m128i m = step == 0 ? _mm_srli_si128(most, 8) : step == 1 ? _mm_srli_si128(most, 4)
                        : step == 2 ? _mm_srli_si128(most, 2) : _mm_srli_si128(most, 1);
        least = _mm_min_epu8(least, l);
        most = _mm_max_epu8(most, m);
    }
    low = u32(_mm_cvtsi128_si32(least)) & 0xFF;
    high = u32(_mm_cvtsi128_si32(most)) & 0xFF;
#else
    u8 alpha[16];
    for (u32 i = 0; i < 16; ++i) {
        alpha[i] = DxtByte(DxtRow(pixels, pitch, i / 4)[i % 4], 3);
        if (alpha[i] == 0) {
            ++zeros;
        } else if (alpha[i] == 255) {
            ++fulls;
        } else {
            if (alpha[i] < low) low = alpha[i];
            if (alpha[i] > high) high = alpha[i];
        }
    }
#endif
    // The end points: the range of the values between 0 and 255, in the
    // six-value mode (which has 0 and 255 besides) when the block has either.
    u32 a0, a1;
    if (low < high) {
        if (zeros || fulls) {
            a0 = low;
            a1 = high;
        } else {
            a0 = high;
            a1 = low;
        }
    } else {
        const u32 v = low <= high ? low : 0;
        if (!zeros && !fulls) {
            a0 = v + 1;
            a1 = v;
        } else {
            a0 = v;
            a1 = v + 1;
        }
    }
    u8 entries[8];
    AlphaPalette(a0, a1, entries);
    // Each value's nearest entry, entry 0 first, then 7 down to 1 (the first
    // of equals kept).
#if defined(__SSE2__)
    auto distance = [&](u8 entry) {
        const __m128i e = _mm_set1_epi8(char(entry));
        return _mm_or_si128(_mm_subs_epu8(values, e), _mm_subs_epu8(e, values));
    };
    __m128i best = distance(entries[0]);
    __m128i index = _mm_setzero_si128();
    for (u32 k = 7; k >= 1; --k) {
        const __m128i d = distance(entries[k]);
        const __m128i nearer = _mm_cmpeq_epi8(_mm_subs_epu8(best, d), _mm_setzero_si128());  // best <= d
        best = _mm_min_epu8(best, d);
        index = _mm_or_si128(_mm_and_si128(nearer, index), _mm_andnot_si128(nearer, _mm_set1_epi8(char(k))));
    }
    // The sixteen 3-bit indices side by side: pairs of bytes to 6 bits in
    // 16-bit lanes, pairs of those to 12 bits in 32-bit lanes, then to 24
    // in 64-bit lanes.
    __m128i packed = _mm_or_si128(_mm_and_si128(index, _mm_set1_epi16(0x00FF)),
                                  _mm_and_si128(_mm_srli_epi16(index, 5), _mm_set1_epi16(0x0038)));
    packed = _mm_or_si128(_mm_and_si128(packed, _mm_set1_epi32(0xFFFF)), _mm_srli_epi32(packed, 10));
    packed = _mm_or_si128(_mm_and_si128(packed, _mm_set_epi32(0, 0xFFFF, 0, 0xFFFF)), _mm_srli_epi64(packed, 20));
    const u64 bits = u64(u32(_mm_cvtsi128_si32(packed))) | u64(u32(_mm_cvtsi128_si32(_mm_srli_si128(packed, 8)))) << 24;
#else
    u64 bits = 0;
    for (u32 i = 0; i < 16; ++i) {
        const i32 a = alpha[i];
        u32 k0 = 0;
        i32 nearest = a > entries[0] ? a - entries[0] : entries[0] - a;
        for (u32 k = 7; k >= 1; --k) {
            const i32 d = a > entries[k] ? a - entries[k] : entries[k] - a;
            if (d < nearest) nearest = d, k0 = k;
        }
        bits |= u64(k0) << (3 * i);
    }
#endif
    out[0] = u8(a0);
    out[1] = u8(a1);
    LeBytes::StoreU32(out + 2, u32(bits));
    LeBytes::StoreU16(out + 6, u16(bits >> 32));
}

u32 TryEndPoints(const u32* pixels, u32 pitch, u32 colourA, u32 colourB, bool transparent, u8* out, u32 limit) {
    Measured m;
    Measure(pixels, pitch, transparent, &m);
    return TryPair(m, colourA, colourB, transparent, out, limit);
}

void EncodeColourBlock(const u32* pixels, u32 pitch, u8* out, i32 alphaMode) {
    const bool transparent = HasTransparentPixel(pixels, pitch, alphaMode);
    Measured m;
    Measure(pixels, pitch, transparent, &m);
    // The candidates, and a number for each distinct one: a pair of the
    // same two candidates as one tried before gives the same block and
    // error, which cannot be strictly smaller, so it is not tried again.
    u32 candidate[16], distinct[16];
    u8 numberOf[16];
    u32 distinctCount = 0;
    for (u32 i = 0; i < 16; ++i) {
        candidate[i] = DxtPixel(pixels, pitch, i) & kKept565;
        u32 n = 0;
        while (n < distinctCount && distinct[n] != candidate[i]) ++n;
        if (n == distinctCount) distinct[distinctCount++] = candidate[i];
        numberOf[i] = u8(n);
    }
    u16 tried[16] = {};
    u32 best = std::numeric_limits<u32>::max();
    u8 trial[8];
    for (u32 i = 0; i < 15; ++i) {
        for (u32 j = 15; j > i; --j) {
            const u32 lo = numberOf[i] < numberOf[j] ? numberOf[i] : numberOf[j];
            const u32 hi = numberOf[i] < numberOf[j] ? numberOf[j] : numberOf[i];
            if (tried[lo] >> hi & 1) continue;
            tried[lo] = u16(tried[lo] | 1u << hi);
            const u32 error = TryPair(m, candidate[i], candidate[j], transparent, trial, best);
            if (error < best) {
                best = error;
                std::memcpy(out, trial, 8);
                // Nothing is strictly smaller than no error.
                if (best == 0) return;
            }
        }
    }
}

u8* EncodeAlphaPart(const u32* pixels, u32 pitch, u8* out, i32 alphaMode) {
    if (alphaMode == 1) {
        for (u32 row = 0; row < 4; ++row) {
            const u32* p = DxtRow(pixels, pitch, row);
            out[row * 2] = u8((DxtByte(p[1], 3) & 0xF0) | (DxtByte(p[0], 3) >> 4));
            out[row * 2 + 1] = u8((DxtByte(p[3], 3) & 0xF0) | (DxtByte(p[2], 3) >> 4));
        }
        return out + 8;
    }
    if (alphaMode == 2) {
        EncodeAlphaBlock(pixels, pitch, out);
        return out + 8;
    }
    return out;
}

void EncodeBlock(const u32* pixels, u32 pitch, u8* out, i32 alphaMode) {
    EncodeColourBlock(pixels, pitch, EncodeAlphaPart(pixels, pitch, out, alphaMode), alphaMode);
}

void DecodeBlock(u32* pixels, u32 pitch, const u8* block, i32 alphaMode) {
    const u8* colour = alphaMode == 0 ? block : block + 8;
    const u16 e0 = LeBytes::LoadU16(colour), e1 = LeBytes::LoadU16(colour + 2);
    const u32 indices = LeBytes::LoadU32(colour + 4);
    const bool threeColour = e0 <= e1 && alphaMode == 0;
    i32 c0[3], c1[3];
    Widen(e0, c0);
    Widen(e1, c1);
    u32 palette[4] = {0xFF000000u, 0xFF000000u, 0xFF000000u, threeColour ? 0u : 0xFF000000u};
    for (int c = 0; c < 3; ++c) {
        const i32 blends[2] = {threeColour ? (c0[c] + c1[c]) / 2 : (2 * c0[c] + c1[c]) / 3,
                               threeColour ? 0 : (c0[c] + 2 * c1[c]) / 3};
        palette[0] |= u32(c0[c]) << (8 * c);
        palette[1] |= u32(c1[c]) << (8 * c);
        palette[2] |= u32(blends[0]) << (8 * c);
        palette[3] |= u32(blends[1]) << (8 * c);
    }
    u8 alphas[8];
    u64 alphaBits = 0;
    if (alphaMode == 2) {
        AlphaPalette(block[0], block[1], alphas);
        for (u32 i = 0; i < 6; ++i) alphaBits |= u64(block[2 + i]) << (8 * i);
    }
    for (u32 i = 0; i < 16; ++i) {
        u32 pixel = palette[(indices >> (2 * i)) & 3];
        if (alphaMode == 1) {
            const u32 nibble = (block[i / 2] >> ((i & 1) * 4)) & 15;
            pixel = (pixel & 0x00FFFFFFu) | (nibble * 17) << 24;
        } else if (alphaMode == 2) {
            pixel = (pixel & 0x00FFFFFFu) | u32(alphas[(alphaBits >> (3 * i)) & 7]) << 24;
        }
        pixels[size_t(i / 4) * (pitch / 4) + i % 4] = pixel;
    }
}

void ConvertDXT1ToDXT5(const u8* dxt1, u8* dxt5, u32 count) {
    for (u32 n = 0; n < count; ++n, dxt1 += 8, dxt5 += 16) {
        const u16 e0 = LeBytes::LoadU16(dxt1), e1 = LeBytes::LoadU16(dxt1 + 2);
        const u32 indices = LeBytes::LoadU32(dxt1 + 4);
        dxt5[0] = 255;
        dxt5[1] = 0;
        u64 alphaBits = 0;
        if (e0 > e1) {
            std::memcpy(dxt5 + 8, dxt1, 8);
        } else {
            LeBytes::StoreU16(dxt5 + 8, e1);
            LeBytes::StoreU16(dxt5 + 10, e0);
            LeBytes::StoreU32(dxt5 + 12, indices ^ 0x55555555u);
            for (u32 i = 0; i < 16; ++i) {
                if (((indices >> (2 * i)) & 3) == 3) alphaBits |= u64(1) << (3 * i);
            }
        }
        for (u32 i = 0; i < 6; ++i) dxt5[2 + i] = u8(alphaBits >> (8 * i));
    }
}

}  // namespace DXT
