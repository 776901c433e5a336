// The data tools' DXT colour encoder (EncodeBlockFitted): end points fitted
// along the block's principal direction and refined by least squares,
// measured as a card's decoder widens 5:6:5 (by repeating the high bits).
// The flat test, the block's sums, the extremes, the matching, the
// least-squares solve run in SSE2 vectors where the processor has them; the
// plain C++ path gives the same blocks.
#include "graphics/dxt_codec.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "core/files/le_bytes.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace DXT {

namespace dxt_fit {

const u32* DxtRow(const u32* pixels, u32 pitch, u32 row) { return pixels + size_t(row) * (pitch / 4); }

u8 DxtByte(u32 pixel, int channel) { return u8(pixel >> (8 * channel)); }

// 5:6:5 levels widened to eight bits by repeating their high bits, as every
// decoder does.
constexpr u32 Expand5(u32 q) { return q << 3 | q >> 2; }
constexpr u32 Expand6(u32 q) { return q << 2 | q >> 4; }

u16 Word565(u32 r, u32 g, u32 b) { return u16(r << 11 | g << 5 | b); }

void Unpack565(u32 word, i32 out[3]) {
    out[0] = i32(Expand5((word >> 11) & 31));
    out[1] = i32(Expand6((word >> 5) & 63));
    out[2] = i32(Expand5(word & 31));
}

// A pair of levels (a first) whose blend meets an eight-bit value.
struct LevelPair {
    u8 a = 0, b = 0;
};

// The tables the encoder looks levels up in: the nearest 5- and 6-bit level
// of every eight-bit value, and for one-colour blocks the pair of levels
// whose palette entry 2 meets the value exactly (or as near as any pair
// does; among equals the pair closest together): a third of the way in a
// four-colour block, half way in a three-colour one.
struct DxtTables {
    u8 nearest5[256] = {}, nearest6[256] = {};
    LevelPair third5[256] = {}, third6[256] = {}, half5[256] = {}, half6[256] = {};
};

constexpr void BuildNearest(u32 bits, u8 out[256]) {
    const u32 levels = 1u << bits;
    for (u32 v = 0; v < 256; ++v) {
        u32 best = 0, bestDistance = 1000;
        for (u32 q = 0; q < levels; ++q) {
            const u32 e = bits == 5 ? Expand5(q) : Expand6(q);
            const u32 d = e > v ? e - v : v - e;
            if (d < bestDistance) {
                bestDistance = d;
                best = q;
            }
        }
        out[v] = u8(best);
    }
}

constexpr void BuildOneColour(u32 bits, bool thirds, LevelPair out[256]) {
    const u32 levels = 1u << bits;
    // Every value some pair meets, with its closest pair.
    LevelPair meets[256] = {};
    u32 spreadOf[256] = {};
    for (u32& s : spreadOf) s = 1000;
    for (u32 a = 0; a < levels; ++a) {
        for (u32 b = 0; b < levels; ++b) {
            const u32 ea = bits == 5 ? Expand5(a) : Expand6(a), eb = bits == 5 ? Expand5(b) : Expand6(b);
            const u32 value = thirds ? (2 * ea + eb) / 3 : (ea + eb) / 2;
            const u32 spread = ea > eb ? ea - eb : eb - ea;
            if (spread < spreadOf[value]) {
                spreadOf[value] = spread;
                meets[value] = {u8(a), u8(b)};
            }
        }
    }
    for (u32 v = 0; v < 256; ++v) {
        u32 best = v;
        for (u32 d = 0; d < 256 && spreadOf[best] == 1000; ++d) {
            if (v >= d && spreadOf[v - d] != 1000) {
                best = v - d;
            } else if (v + d < 256 && spreadOf[v + d] != 1000) {
                best = v + d;
            }
        }
        out[v] = meets[best];
    }
}

constexpr DxtTables BuildTables() {
    DxtTables t;
    BuildNearest(5, t.nearest5);
    BuildNearest(6, t.nearest6);
    BuildOneColour(5, true, t.third5);
    BuildOneColour(6, true, t.third6);
    BuildOneColour(5, false, t.half5);
    BuildOneColour(6, false, t.half6);
    return t;
}

// Built by the compiler: no first-use guard on the encoder's path.
constexpr DxtTables kTables = BuildTables();

const DxtTables& Tables() { return kTables; }

// The nearest 5:6:5 word to a colour of eight-bit channels.
u16 Quantise(const DxtTables& t, u32 r, u32 g, u32 b) { return Word565(t.nearest5[r], t.nearest6[g], t.nearest5[b]); }

// The tables' pairs of levels that meet a colour on palette entry 2: half
// way (three colours) or a third of the way (four).
const LevelPair* Pairs5(const DxtTables& t, bool halves) { return halves ? t.half5 : t.third5; }
const LevelPair* Pairs6(const DxtTables& t, bool halves) { return halves ? t.half6 : t.third6; }

// The end points of those pairs for a colour.
void PairWords(const DxtTables& t, bool halves, u32 r, u32 g, u32 b, u16* e0, u16* e1) {
    const LevelPair* r5 = Pairs5(t, halves);
    const LevelPair* g6 = Pairs6(t, halves);
    *e0 = Word565(r5[r].a, g6[g].a, r5[b].a);
    *e1 = Word565(r5[r].b, g6[g].b, r5[b].b);
}

#if !defined(__SSE2__)
// The palette a card's decoder makes of two end points: four colours, or
// three and transparent black.
void PaletteOf(u16 e0, u16 e1, bool threeColour, i32 palette[4][3]) {
    Unpack565(e0, palette[0]);
    Unpack565(e1, palette[1]);
    for (int c = 0; c < 3; ++c) {
        const i32 x = palette[0][c], y = palette[1][c];
        if (threeColour) {
            palette[2][c] = (x + y) / 2;
            palette[3][c] = 0;
        } else {
            palette[2][c] = (2 * x + y) / 3;
            palette[3][c] = (x + 2 * y) / 3;
        }
    }
}
#endif

// A block's colours as the encoder works on them; a pixel left out (a
// transparent one of a three-colour block) takes index 3 and costs nothing.
struct ColourBlock {
    u32 skip = 0;  // bit i: pixel i left out
    u32 counted = 0;
    bool threeColour = false;
    // Sums over the counted pixels: the channels, and their products
    // (rr, rg, rb, gg, gb, bb).
    i32 sum[3], products[6];
#if defined(__SSE2__)
    __m128i rg[4], b0[4];  // 16-bit pairs: (red, green) and (blue, 0), four pixels each
    __m128i skipMask[4];   // the left-out pixels, four a register
    __m128i skip16[2];     // and eight a register
    __m128i sums;          // the channels' sums and the number counted
    // Red, green and blue of pixels 0-7 and 8-15 in 16-bit lanes, the
    // left-out pixels 0.
    __m128i channel[3][2];
#else
    i32 r[16], g[16], b[16];
#endif
};

#if defined(__SSE2__)
// The sums of the lanes of a, b, c and d, in that order.
__m128i LaneSums(__m128i a, __m128i b, __m128i c, __m128i d) {
    const __m128i ab = _mm_add_epi32(_mm_unpacklo_epi32(a, b), _mm_unpackhi_epi32(a, b));
    const __m128i cd = _mm_add_epi32(_mm_unpacklo_epi32(c, d), _mm_unpackhi_epi32(c, d));
    return _mm_add_epi32(_mm_unpacklo_epi64(ab, cd), _mm_unpackhi_epi64(ab, cd));
}

// The 16-bit lane of v numbered kLane (of the low four) in every lane.
template <int kLane>
__m128i Broadcast16(__m128i v) {
    return _mm_shuffle_epi32(_mm_shufflelo_epi16(v, kLane * 0x55), 0x00);
}

// Pairwise products of two channels over the sixteen pixels, as lanes.
__m128i Products(const __m128i x[2], const __m128i y[2]) {
    return _mm_add_epi32(_mm_madd_epi16(x[0], y[0]), _mm_madd_epi16(x[1], y[1]));
}
#endif

// Each pixel's weight on end point 0 (out of 3 in a four-colour block, 2 in
// a three-colour one; 0 for a left-out pixel), as the matching step leaves
// it for the least-squares step.
struct Weights {
#if defined(__SSE2__)
    __m128i w[2];  // pixels 0-7 and 8-15 in 16-bit lanes
#else
    i32 w[16];
#endif
};

#if defined(__SSE2__)
// Every pixel's entry on the palette of e0 and e1: the entries in the order
// they lie along the line from end point 0 to end point 1 (0, 2, 3, 1; of
// three colours 0, 2, 1), a pixel's place along the line (its colour times
// the line's direction) against the stops halfway between neighbours gives
// its entry, the entry nearest end point 0 among equals. The entries lie on
// the line but for the blends' truncation, so that this is each pixel's
// nearest entry to within it, for one product a pixel. Returns the summed
// squared error of the block so decoded; leaves the indices and the
// weights.
template <bool kThreeColour>
u32 MatchPaletteOf(const ColourBlock& block, u16 e0, u16 e1, u32* indices, Weights* weights) {
    // The palette in 16-bit lanes (red, green, blue, 0) of two entries a
    // register: each field moved to the top of its lane and down again, then
    // widened; the blends divided by 3 through the high half of a product
    // (exact for sums up to 765).
    const __m128i third = _mm_set1_epi16(21846);
    const __m128i words = _mm_setr_epi16(i16(e0), i16(e0), i16(e0), 0, i16(e1), i16(e1), i16(e1), 0);
    const __m128i levels = _mm_mulhi_epu16(_mm_mullo_epi16(words, _mm_setr_epi16(1, 32, 2048, 0, 1, 32, 2048, 0)),
                                           _mm_setr_epi16(32, 64, 32, 0, 32, 64, 32, 0));
    const __m128i ends = _mm_or_si128(_mm_mullo_epi16(levels, _mm_setr_epi16(8, 4, 8, 0, 8, 4, 8, 0)),
                                      _mm_mulhi_epu16(levels, _mm_setr_epi16(16384, 4096, 16384, 0, 16384, 4096, 16384, 0)));
    const __m128i swapped = _mm_shuffle_epi32(ends, 0x4E);
    const __m128i blends = kThreeColour ? _mm_srli_epi16(_mm_add_epi16(ends, swapped), 1)
                                        : _mm_mulhi_epu16(_mm_add_epi16(_mm_add_epi16(ends, ends), swapped), third);
    // The line's direction (end point 1 less end point 0), and each entry's
    // place along it: end points 0 and 1 (a), the blends (c), each twice.
    const __m128i towards = _mm_sub_epi16(swapped, ends);
    const __m128i direction = _mm_unpacklo_epi64(towards, towards);
    __m128i a = _mm_madd_epi16(ends, direction), c = _mm_madd_epi16(blends, direction);
    a = _mm_add_epi32(a, _mm_shuffle_epi32(a, 0xB1));
    c = _mm_add_epi32(c, _mm_shuffle_epi32(c, 0xB1));
    // Halfway between neighbours, rounded down: past it (strictly) is the
    // farther entry's.
    const __m128i halfways = _mm_srai_epi32(_mm_add_epi32(a, c), 1);
    const __m128i stop0 = _mm_shuffle_epi32(halfways, 0x00);
    const __m128i middle = _mm_srai_epi32(_mm_add_epi32(c, _mm_shuffle_epi32(c, 0x4E)), 1);
    const __m128i stop1 = kThreeColour ? _mm_shuffle_epi32(halfways, 0xAA) : _mm_shuffle_epi32(middle, 0x00);
    const __m128i stop2 = _mm_shuffle_epi32(halfways, 0xAA);
    const __m128i towardsRg = _mm_shuffle_epi32(towards, 0x00), towardsB = _mm_shuffle_epi32(towards, 0x55);
    // Past each stop, as masks of 16-bit lanes, pixels 0-7 and 8-15.
    __m128i past0[2], past1[2], past2[2];
    for (int h = 0; h < 2; ++h) {
        const __m128i* rg = &block.rg[2 * h];
        const __m128i* b0 = &block.b0[2 * h];
        const __m128i x = _mm_add_epi32(_mm_madd_epi16(rg[0], towardsRg), _mm_madd_epi16(b0[0], towardsB));
        const __m128i y = _mm_add_epi32(_mm_madd_epi16(rg[1], towardsRg), _mm_madd_epi16(b0[1], towardsB));
        past0[h] = _mm_packs_epi32(_mm_cmpgt_epi32(x, stop0), _mm_cmpgt_epi32(y, stop0));
        past1[h] = _mm_packs_epi32(_mm_cmpgt_epi32(x, stop1), _mm_cmpgt_epi32(y, stop1));
        past2[h] = kThreeColour ? _mm_setzero_si128() : _mm_packs_epi32(_mm_cmpgt_epi32(x, stop2), _mm_cmpgt_epi32(y, stop2));
    }
    // The weight on end point 0: the whole less the stops passed (masks
    // count -1 each); a left-out pixel's 0.
    const __m128i whole = _mm_set1_epi16(kThreeColour ? 2 : 3);
    for (int h = 0; h < 2; ++h) {
        const __m128i w = _mm_add_epi16(_mm_add_epi16(whole, past0[h]), _mm_add_epi16(past1[h], past2[h]));
        weights->w[h] = kThreeColour ? _mm_andnot_si128(block.skip16[h], w) : w;
    }
    // Each pixel's blend as the decoder makes it: (whole * level 1 + w *
    // (level 0 - level 1)) / whole, and its squared distance from the pixel.
    const __m128i bases = _mm_mullo_epi16(swapped, whole), steps = _mm_sub_epi16(ends, swapped);
    __m128i squares = _mm_setzero_si128();
    auto addSquares = [&](const __m128i* channel, __m128i base, __m128i step) {
        for (int h = 0; h < 2; ++h) {
            const __m128i sum = _mm_add_epi16(base, _mm_mullo_epi16(weights->w[h], step));
            const __m128i blend = kThreeColour ? _mm_srli_epi16(sum, 1) : _mm_mulhi_epu16(sum, third);
            __m128i d = _mm_sub_epi16(channel[h], blend);
            if (kThreeColour) d = _mm_andnot_si128(block.skip16[h], d);
            squares = _mm_add_epi32(squares, _mm_madd_epi16(d, d));
        }
    };
    addSquares(block.channel[0], Broadcast16<0>(bases), Broadcast16<0>(steps));
    addSquares(block.channel[1], Broadcast16<1>(bases), Broadcast16<1>(steps));
    addSquares(block.channel[2], Broadcast16<2>(bases), Broadcast16<2>(steps));
    // The indices: past stop 1 sets the low bit (entries 3 and 1, or 1 of
    // three colours), past stop 0 but not the next after it the high bit
    // (entries 2 and 3, or 2); a left-out pixel takes 3. The two bits of a
    // pixel side by side as bytes, then as bits.
    __m128i low = _mm_packs_epi16(past1[0], past1[1]);
    __m128i high = kThreeColour ? _mm_andnot_si128(low, _mm_packs_epi16(past0[0], past0[1]))
                                : _mm_andnot_si128(_mm_packs_epi16(past2[0], past2[1]), _mm_packs_epi16(past0[0], past0[1]));
    if (kThreeColour) {
        const __m128i skip = _mm_packs_epi16(block.skip16[0], block.skip16[1]);
        low = _mm_or_si128(low, skip);
        high = _mm_or_si128(high, skip);
    }
    *indices = u32(_mm_movemask_epi8(_mm_unpacklo_epi8(low, high))) |
               u32(_mm_movemask_epi8(_mm_unpackhi_epi8(low, high))) << 16;
    squares = _mm_add_epi32(squares, _mm_shuffle_epi32(squares, 0x4E));
    squares = _mm_add_epi32(squares, _mm_shuffle_epi32(squares, 0xB1));
    return u32(_mm_cvtsi128_si32(squares));
}
#endif

// Every pixel's entry on the palette of e0 and e1 (see MatchPaletteOf):
// returns the summed squared error of the block so decoded; leaves the
// indices and the weights.
template <bool kThreeColour>
u32 MatchPalette(const ColourBlock& block, u16 e0, u16 e1, u32* indices, Weights* weights) {
#if defined(__SSE2__)
    return MatchPaletteOf<kThreeColour>(block, e0, e1, indices, weights);
#else
    i32 level[4][3];
    PaletteOf(e0, e1, kThreeColour, level);
    const i32 whole = kThreeColour ? 2 : 3;
    const i32 direction[3] = {level[1][0] - level[0][0], level[1][1] - level[0][1], level[1][2] - level[0][2]};
    i32 along[4];
    for (int k = 0; k < 4; ++k) along[k] = level[k][0] * direction[0] + level[k][1] * direction[1] + level[k][2] * direction[2];
    const i32 stop[3] = {(along[0] + along[2]) >> 1, kThreeColour ? (along[2] + along[1]) >> 1 : (along[2] + along[3]) >> 1,
                         kThreeColour ? 0x7FFFFFFF : (along[3] + along[1]) >> 1};
    static constexpr u32 kFour[4] = {0, 2, 3, 1};
    static constexpr u32 kThree[4] = {0, 2, 1, 3};
    const u32* entryAt = kThreeColour ? kThree : kFour;
    u32 error = 0, word = 0;
    for (u32 i = 0; i < 16; ++i) {
        if (block.skip >> i & 1) {
            weights->w[i] = 0;
            word |= 3u << (2 * i);
            continue;
        }
        const i32 x[3] = {block.r[i], block.g[i], block.b[i]};
        const i32 place = x[0] * direction[0] + x[1] * direction[1] + x[2] * direction[2];
        const i32 passed = (place > stop[0]) + (place > stop[1]) + (place > stop[2]);
        const i32 w = whole - passed;
        weights->w[i] = w;
        word |= entryAt[passed] << (2 * i);
        for (int c = 0; c < 3; ++c) {
            const i32 d = x[c] - (w * level[0][c] + (whole - w) * level[1][c]) / whole;
            error += u32(d * d);
        }
    }
    *indices = word;
    return error;
#endif
}

// Every counted pixel wholly on end point 0 (all left-out pixels 0).
void WeightsAllOnFirst(const ColourBlock& block, Weights* weights) {
    const i32 whole = block.threeColour ? 2 : 3;
#if defined(__SSE2__)
    for (int h = 0; h < 2; ++h) weights->w[h] = _mm_andnot_si128(block.skip16[h], _mm_set1_epi16(i16(whole)));
#else
    for (u32 i = 0; i < 16; ++i) weights->w[i] = (block.skip >> i & 1) ? 0 : whole;
#endif
}

// The end points that fit the block best in least squares for the given
// weights (each pixel a fixed blend of the two), quantised; false when the
// weights leave them undetermined (every pixel on one blend). With a and b
// a pixel's weights on end points 0 and 1 (out of whole) and x its colour,
// the sums over the counted pixels of a * a, a * b, b * b (at most 144),
// a * x and b * x (at most 12,240) give the end points by Cramer's rule;
// every product below 2^24, so that floats hold them exactly.
bool LeastSquaresEndPoints(const ColourBlock& block, const Weights& weights, u16* e0, u16* e1) {
    const i32 whole = block.threeColour ? 2 : 3;
    const DxtTables& t = Tables();
#if defined(__SSE2__)
    // a * x for the three channels, and a * a + 256 * a (a * a sums to
    // below 256) in the last lane.
    const __m128i* weight = weights.w;
    const __m128i shifted[2] = {_mm_add_epi16(weight[0], _mm_set1_epi16(256)), _mm_add_epi16(weight[1], _mm_set1_epi16(256))};
    const __m128i ax = LaneSums(Products(weight, block.channel[0]), Products(weight, block.channel[1]),
                                Products(weight, block.channel[2]), Products(weight, shifted));
    const i32 both = _mm_cvtsi128_si32(_mm_shuffle_epi32(ax, 0xFF));
    const i32 n = i32(block.counted), sumA = both >> 8, aa = both & 255;
    const i32 ab = whole * sumA - aa, bb = whole * whole * n - 2 * whole * sumA + aa;
    const i32 det = aa * bb - ab * ab;
    if (det == 0) return false;
    const __m128 scale = _mm_set1_ps(f32(whole) / f32(det));
    const __m128i bx = _mm_sub_epi32(_mm_madd_epi16(block.sums, _mm_set1_epi32(whole)), ax);
    const __m128 axf = _mm_cvtepi32_ps(ax), bxf = _mm_cvtepi32_ps(bx);
    const __m128 aaf = _mm_set1_ps(f32(aa)), abf = _mm_set1_ps(f32(ab)), bbf = _mm_set1_ps(f32(bb));
    const __m128 x = _mm_mul_ps(_mm_sub_ps(_mm_mul_ps(bbf, axf), _mm_mul_ps(abf, bxf)), scale);
    const __m128 y = _mm_mul_ps(_mm_sub_ps(_mm_mul_ps(aaf, bxf), _mm_mul_ps(abf, axf)), scale);
    // Rounded half away from 0, clamped to 0-255 by the packing.
    const __m128 sign = _mm_set1_ps(-0.0f), half = _mm_set1_ps(0.5f);
    const __m128i xi = _mm_cvttps_epi32(_mm_add_ps(x, _mm_or_ps(_mm_and_ps(x, sign), half)));
    const __m128i yi = _mm_cvttps_epi32(_mm_add_ps(y, _mm_or_ps(_mm_and_ps(y, sign), half)));
    const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(xi, yi), _mm_setzero_si128());
    const u32 first = u32(_mm_cvtsi128_si32(bytes)), second = u32(_mm_cvtsi128_si32(_mm_srli_si128(bytes, 4)));
    *e0 = Quantise(t, first & 255, first >> 8 & 255, first >> 16 & 255);
    *e1 = Quantise(t, second & 255, second >> 8 & 255, second >> 16 & 255);
#else
    i32 aa = 0, ab = 0, bb = 0;
    i32 ax[3] = {0, 0, 0}, bx[3] = {0, 0, 0};
    for (u32 i = 0; i < 16; ++i) {
        if (block.skip >> i & 1) continue;
        const i32 a = weights.w[i], b = whole - a;
        aa += a * a;
        ab += a * b;
        bb += b * b;
        ax[0] += a * block.r[i];
        ax[1] += a * block.g[i];
        ax[2] += a * block.b[i];
        bx[0] += b * block.r[i];
        bx[1] += b * block.g[i];
        bx[2] += b * block.b[i];
    }
    const i32 det = aa * bb - ab * ab;
    if (det == 0) return false;
    const f32 scale = f32(whole) / f32(det);
    u32 c0[3], c1[3];
    // Below 2^24 in size, so that the conversion is defined.
    auto level = [](f32 v) {
        const i32 rounded = i32(v < 0.0f ? v - 0.5f : v + 0.5f);
        return u32(rounded < 0 ? 0 : rounded > 255 ? 255 : rounded);
    };
    for (int c = 0; c < 3; ++c) {
        const f32 x = (f32(bb) * f32(ax[c]) - f32(ab) * f32(bx[c])) * scale;
        const f32 y = (f32(aa) * f32(bx[c]) - f32(ab) * f32(ax[c])) * scale;
        c0[c] = level(x);
        c1[c] = level(y);
    }
    *e0 = Quantise(t, c0[0], c0[1], c0[2]);
    *e1 = Quantise(t, c1[0], c1[1], c1[2]);
#endif
    return true;
}

// The direction the counted colours spread along: the covariance's row of
// the largest spread (one power step towards the principal axis from that
// channel's own; the least-squares rounds after it make up for what more
// steps would add), shifted to whole numbers below 1024 in size. The
// covariance's parts are below 2^25 and none exceeds the largest spread.
void PrincipalAxis(const ColourBlock& block, i32 axis[3]) {
    const i32 n = i32(block.counted);
    const i32* s = block.sum;
    const i32* p = block.products;  // rr, rg, rb, gg, gb, bb
    const i32 cov[6] = {n * p[0] - s[0] * s[0], n * p[1] - s[0] * s[1], n * p[2] - s[0] * s[2],
                        n * p[3] - s[1] * s[1], n * p[4] - s[1] * s[2], n * p[5] - s[2] * s[2]};
    // The row chosen by masks: which channel spreads widest is the block's
    // coin toss, no branch's to guess.
    const bool redWidest = cov[0] >= cov[3] && cov[0] >= cov[5], greenWidest = !redWidest && cov[3] >= cov[5];
    const i32 red = -i32(redWidest), green = -i32(greenWidest), blue = ~(red | green);
    const i32 x = (cov[0] & red) | (cov[1] & green) | (cov[2] & blue);
    const i32 y = (cov[1] & red) | (cov[3] & green) | (cov[4] & blue);
    const i32 z = (cov[2] & red) | (cov[4] & green) | (cov[5] & blue);
    const i32 spread = (cov[0] & red) | (cov[3] & green) | (cov[5] & blue);
    if (spread <= 0) {
        // No spread: the grey axis.
        axis[0] = axis[1] = axis[2] = 1024;
        return;
    }
    const i32 shift = std::max(0, i32(std::bit_width(u32(spread))) - 10);
    axis[0] = x >> shift;
    axis[1] = y >> shift;
    axis[2] = z >> shift;
}

// Orders the end points for the block's mode (four colours: e0 > e1; three:
// e0 <= e1) and writes the block.
void WriteColourBlock(const ColourBlock& block, u16 e0, u16 e1, u32 indices, u8* out) {
    // Selections rather than branches: which way round the end points come
    // is the block's coin toss.
    const bool swap = block.threeColour ? e0 > e1 : e0 < e1;
    // Three colours: 0 and 1 trade places, 2 and 3 stay; four: 0 with 1, 2
    // with 3.
    const u32 flip = block.threeColour ? ~(indices >> 1) & 0x55555555u : 0x55555555u;
    indices ^= swap ? flip : 0;
    // One colour: entry 0 reads the same in every mode.
    indices = e0 == e1 && !block.threeColour ? 0 : indices;
    LeBytes::StoreU16(out, swap ? e1 : e0);
    LeBytes::StoreU16(out + 2, swap ? e0 : e1);
    LeBytes::StoreU32(out + 4, indices);
}

// How far entry 2 of the tables' pairs lands from a colour, squared and
// summed over the channels.
u32 FlatError(const DxtTables& t, bool halves, const u32 colour[3]) {
    u32 error = 0;
    for (int c = 0; c < 3; ++c) {
        const LevelPair& pair = (c == 1 ? Pairs6(t, halves) : Pairs5(t, halves))[colour[c]];
        const u32 ea = c == 1 ? Expand6(pair.a) : Expand5(pair.a), eb = c == 1 ? Expand6(pair.b) : Expand5(pair.b);
        const i32 miss = i32(halves ? (ea + eb) / 2 : (2 * ea + eb) / 3) - i32(colour[c]);
        error += u32(miss * miss);
    }
    return error;
}

// A block of one opaque colour: the pair of the tables that meets it on
// entry 2, a third of the way in a four-colour block, or, where the block
// may have three colours (DXT1) and half way comes nearer, in a
// three-colour one. Nothing comes nearer than the better of the two.
void WriteFlatBlock(u32 pixel, bool mayHaveThree, u8* out) {
    const DxtTables& t = Tables();
    const u32 colour[3] = {DxtByte(pixel, 0), DxtByte(pixel, 1), DxtByte(pixel, 2)};
    const bool halves = mayHaveThree && FlatError(t, true, colour) < FlatError(t, false, colour);
    u16 e0 = 0, e1 = 0;
    PairWords(t, halves, colour[0], colour[1], colour[2], &e0, &e1);
    u32 indices = 0xAAAAAAAAu;
    if (e0 == e1) {
        indices = 0;
    } else if (halves ? e0 > e1 : e0 < e1) {
        // Half way reads the same either way round; a third of the way from
        // the other end is entry 3.
        const u16 swap = e0;
        e0 = e1, e1 = swap;
        indices = halves ? indices : 0xFFFFFFFFu;
    }
    LeBytes::StoreU16(out, e0);
    LeBytes::StoreU16(out + 2, e1);
    LeBytes::StoreU32(out + 4, indices);
}

// The commonest case first: every pixel the same, opaque. True when the
// block was written.
inline bool EncodeFlat(const u32* pixels, u32 pitch, u8* out, i32 alphaMode) {
    const u32 p0 = pixels[0];
    if (alphaMode == 0 && DxtByte(p0, 3) < 128) return false;
#if defined(__SSE2__)
    const __m128i same = _mm_set1_epi32(i32(p0));
    __m128i differ = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels)), same);
    for (u32 q = 1; q < 4; ++q) {
        differ = _mm_or_si128(differ,
                              _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(DxtRow(pixels, pitch, q))), same));
    }
    differ = _mm_and_si128(differ, _mm_set1_epi32(alphaMode == 0 ? -1 : 0x00FFFFFF));
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(differ, _mm_setzero_si128())) != 0xFFFF) return false;
#else
    const u32 mask = alphaMode == 0 ? 0xFFFFFFFFu : 0x00FFFFFFu;
    u32 differ = 0;
    for (u32 row = 0; row < 4; ++row) {
        const u32* p = DxtRow(pixels, pitch, row);
        differ |= ((p[0] ^ p0) | (p[1] ^ p0) | (p[2] ^ p0) | (p[3] ^ p0)) & mask;
    }
    if (differ != 0) return false;
#endif
    WriteFlatBlock(p0, alphaMode == 0, out);
    return true;
}

#if defined(__SSE2__)
// The block's vectors from its rows: the pixels as (red, green) and (blue,
// 0) pairs, the channels in 16-bit lanes, the left-out pixels' masks, and
// the sums and products over the counted pixels.
template <bool kThreeColour>
void BlockVectors(const __m128i rows[4], ColourBlock& block) {
    const __m128i low8 = _mm_set1_epi32(0xFF);
    __m128i channel[3][4];
    for (u32 q = 0; q < 4; ++q) {
        // A row's four pixels: (red | green << 16) and blue in 32-bit lanes.
        __m128i p = rows[q];
        block.rg[q] = _mm_or_si128(_mm_and_si128(p, low8), _mm_slli_epi32(_mm_and_si128(p, _mm_set1_epi32(0xFF00)), 8));
        block.b0[q] = _mm_and_si128(_mm_srli_epi32(p, 16), low8);
        if (kThreeColour) {
            const __m128i skipBits = _mm_setr_epi32(1, 2, 4, 8);
            const __m128i rowSkip = _mm_set1_epi32(i32(block.skip >> (4 * q) & 15));
            block.skipMask[q] = _mm_cmpeq_epi32(_mm_and_si128(rowSkip, skipBits), skipBits);
            p = _mm_andnot_si128(block.skipMask[q], p);
        } else {
            block.skipMask[q] = _mm_setzero_si128();
        }
        channel[0][q] = _mm_and_si128(p, low8);
        channel[1][q] = _mm_and_si128(_mm_srli_epi32(p, 8), low8);
        channel[2][q] = _mm_and_si128(_mm_srli_epi32(p, 16), low8);
    }
    for (int h = 0; h < 2; ++h) {
        block.skip16[h] = _mm_packs_epi32(block.skipMask[2 * h], block.skipMask[2 * h + 1]);
        for (int c = 0; c < 3; ++c) block.channel[c][h] = _mm_packs_epi32(channel[c][2 * h], channel[c][2 * h + 1]);
    }
    const __m128i ones[2] = {_mm_set1_epi16(1), _mm_set1_epi16(1)};
    const __m128i* r = block.channel[0];
    const __m128i* g = block.channel[1];
    const __m128i* b = block.channel[2];
    const __m128i counted[2] = {_mm_andnot_si128(block.skip16[0], ones[0]), _mm_andnot_si128(block.skip16[1], ones[1])};
    block.sums = LaneSums(Products(r, ones), Products(g, ones), Products(b, ones), Products(counted, ones));
    alignas(16) i32 sums[12];
    _mm_store_si128(reinterpret_cast<__m128i*>(sums), block.sums);
    _mm_store_si128(reinterpret_cast<__m128i*>(sums + 4),
                    LaneSums(Products(r, r), Products(r, g), Products(r, b), Products(g, g)));
    _mm_store_si128(reinterpret_cast<__m128i*>(sums + 8),
                    LaneSums(Products(g, b), Products(b, b), _mm_setzero_si128(), _mm_setzero_si128()));
    for (int c = 0; c < 3; ++c) block.sum[c] = sums[c];
    for (int k = 0; k < 6; ++k) block.products[k] = sums[4 + k];
}
#endif

// The counted pixels lying first and last along the axis (the first of
// equals each).
template <bool kThreeColour>
void Extremes(const ColourBlock& block, const i32 axis[3], u32* firstAt, u32* lastAt) {
#if defined(__SSE2__)
    // Each pixel's place along the axis times 16 plus its number (or 15
    // less it), so that one minimum (maximum) finds both; compared as
    // floats (exact below 2^24: places are below 2^20), which have those
    // instructions. A left-out pixel's place lies far beyond the others.
    const __m128i axisRg = _mm_set1_epi32(i32(u32(u16(axis[0])) | u32(u16(axis[1])) << 16));
    const __m128i axisB = _mm_set1_epi32(i32(u16(axis[2])));
    const __m128i beyond = _mm_set1_epi32(1 << 28);
    __m128 lowKey = _mm_set1_ps(1e30f), highKey = _mm_set1_ps(-1e30f);
    for (u32 q = 0; q < 4; ++q) {
        const i32 n = i32(4 * q);
        const __m128i along =
            _mm_slli_epi32(_mm_add_epi32(_mm_madd_epi16(block.rg[q], axisRg), _mm_madd_epi16(block.b0[q], axisB)), 4);
        __m128i low = _mm_add_epi32(along, _mm_setr_epi32(n, n + 1, n + 2, n + 3));
        __m128i high = _mm_add_epi32(along, _mm_setr_epi32(15 - n, 14 - n, 13 - n, 12 - n));
        if (kThreeColour) {
            const __m128i away = _mm_and_si128(block.skipMask[q], beyond);
            low = _mm_add_epi32(low, away);
            high = _mm_sub_epi32(high, away);
        }
        lowKey = _mm_min_ps(lowKey, _mm_cvtepi32_ps(low));
        highKey = _mm_max_ps(highKey, _mm_cvtepi32_ps(high));
    }
    lowKey = _mm_min_ps(lowKey, _mm_shuffle_ps(lowKey, lowKey, 0x4E));
    lowKey = _mm_min_ps(lowKey, _mm_shuffle_ps(lowKey, lowKey, 0xB1));
    highKey = _mm_max_ps(highKey, _mm_shuffle_ps(highKey, highKey, 0x4E));
    highKey = _mm_max_ps(highKey, _mm_shuffle_ps(highKey, highKey, 0xB1));
    *firstAt = u32(_mm_cvttss_si32(lowKey)) & 15;
    *lastAt = 15 - (u32(_mm_cvttss_si32(highKey)) & 15);
#else
    i32 lo = 0x7FFFFFFF, hi = -0x7FFFFFFF - 1;
    u32 loAt = 0, hiAt = 0;
    for (u32 i = 0; i < 16; ++i) {
        if (kThreeColour && (block.skip >> i & 1)) continue;
        const i32 along = block.r[i] * axis[0] + block.g[i] * axis[1] + block.b[i] * axis[2];
        if (along < lo) lo = along, loAt = i;
        if (along > hi) hi = along, hiAt = i;
    }
    *firstAt = loAt;
    *lastAt = hiAt;
#endif
}

// A block of more than one colour from its sums on: the end points, their
// refinement and the block written.
template <bool kThreeColour>
void FitColours(const u32* pixels, u32 pitch, const ColourBlock& block, u8* out) {
    const DxtTables& t = Tables();
    // The end points: the counted colours lying farthest apart along the
    // principal axis.
    i32 axis[3];
    PrincipalAxis(block, axis);
    u32 loAt = 0, hiAt = 0;
    Extremes<kThreeColour>(block, axis, &loAt, &hiAt);
    const u32 loPixel = DxtRow(pixels, pitch, loAt / 4)[loAt % 4], hiPixel = DxtRow(pixels, pitch, hiAt / 4)[hiAt % 4];
    u16 e0 = Quantise(t, DxtByte(hiPixel, 0), DxtByte(hiPixel, 1), DxtByte(hiPixel, 2));
    u16 e1 = Quantise(t, DxtByte(loPixel, 0), DxtByte(loPixel, 1), DxtByte(loPixel, 2));
    const i32* sum = block.sum;
    u32 indices = 0, error = 0;
    Weights weights;
    if (e0 == e1 && !kThreeColour) {
        // One end point (four colours, no pixel left out): every pixel on
        // entry 0, the error straight from the sums.
        i32 level[3];
        Unpack565(e0, level);
        const i32 squares[3] = {block.products[0], block.products[3], block.products[5]};
        i32 sumOfSquares = 0;
        const i32 n = i32(block.counted);
        for (int c = 0; c < 3; ++c) sumOfSquares += squares[c] - 2 * level[c] * sum[c] + n * level[c] * level[c];
        error = u32(sumOfSquares);
        WeightsAllOnFirst(block, &weights);
    } else {
        error = MatchPalette<kThreeColour>(block, e0, e1, &indices, &weights);
    }
    Weights trialWeights;
    if (e0 == e1 && error > 0) {
        // The colours lie within one level: the pair that meets their mean on
        // entry 2 puts the other entries a level's fraction to either side.
        const i32 n = i32(block.counted);
        const u32 r = u32((sum[0] + n / 2) / n), g = u32((sum[1] + n / 2) / n), b = u32((sum[2] + n / 2) / n);
        u16 f0 = 0, f1 = 0;
        PairWords(t, kThreeColour, r, g, b, &f0, &f1);
        u32 trial = 0;
        const u32 trialError = MatchPalette<kThreeColour>(block, f0, f1, &trial, &trialWeights);
        if (trialError < error) e0 = f0, e1 = f1, indices = trial, error = trialError, weights = trialWeights;
    }
    // Refinement: the least-squares end points of the chosen weights, kept
    // while they lower the error. Indices that come back unchanged would
    // give the same end points again.
    for (int round = 0; round < 2 && error > 0; ++round) {
        u16 f0 = 0, f1 = 0;
        if (!LeastSquaresEndPoints(block, weights, &f0, &f1)) break;
        if (f0 == e0 && f1 == e1) break;
        u32 trial = 0;
        const u32 trialError = MatchPalette<kThreeColour>(block, f0, f1, &trial, &trialWeights);
        if (trialError >= error) break;
        const bool same = trial == indices;
        e0 = f0, e1 = f1, indices = trial, error = trialError, weights = trialWeights;
        if (same) break;
    }
    WriteColourBlock(block, e0, e1, indices, out);
}

#if defined(__SSE2__)
// The number of bits set of a 16-bit mask (without the library call a
// processor lacking the instruction would make).
u32 CountBits16(u32 x) {
    x = x - (x >> 1 & 0x5555u);
    x = (x & 0x3333u) + (x >> 2 & 0x3333u);
    x = (x + (x >> 4)) & 0x0F0Fu;
    return (x + (x >> 8)) & 0x1Fu;
}
#endif

// Any block but a flat one.
__attribute__((noinline)) void EncodeMixedColours(const u32* pixels, u32 pitch, u8* out, i32 alphaMode) {
    const DxtTables& t = Tables();
    u32 first = 0, oneColour = 1;
#if defined(__SSE2__)
    __m128i rows[4];
    for (u32 q = 0; q < 4; ++q) rows[q] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(DxtRow(pixels, pitch, q)));
    ColourBlock block;
    // In DXT1 a pixel of alpha below 128 is left out: the top bit of each
    // lane is the top bit of its alpha.
    u32 opaque = 0xFFFF;
    if (alphaMode == 0) {
        opaque = 0;
        for (u32 q = 0; q < 4; ++q) opaque |= u32(_mm_movemask_ps(_mm_castsi128_ps(rows[q]))) << (4 * q);
    }
    block.skip = ~opaque & 0xFFFF;
    block.counted = CountBits16(opaque);
    if (opaque != 0) {
        const u32 at = u32(__builtin_ctz(opaque));
        first = DxtRow(pixels, pitch, at / 4)[at % 4] & 0x00FFFFFFu;
        const __m128i rgb = _mm_set1_epi32(0x00FFFFFF), firstOf = _mm_set1_epi32(i32(first));
        u32 same = 0;
        for (u32 q = 0; q < 4; ++q) {
            const __m128i equal = _mm_cmpeq_epi32(_mm_and_si128(rows[q], rgb), firstOf);
            same |= u32(_mm_movemask_ps(_mm_castsi128_ps(equal))) << (4 * q);
        }
        oneColour = (same | block.skip) == 0xFFFF;
    }
#else
    ColourBlock block;
    u32 firstSet = 0;
    for (u32 i = 0; i < 16; ++i) {
        const u32 p = DxtRow(pixels, pitch, i / 4)[i % 4];
        block.r[i] = DxtByte(p, 0);
        block.g[i] = DxtByte(p, 1);
        block.b[i] = DxtByte(p, 2);
        if (alphaMode == 0 && DxtByte(p, 3) < 128) {
            block.skip |= 1u << i;
            continue;
        }
        ++block.counted;
        if (!firstSet) {
            first = p & 0x00FFFFFFu;
            firstSet = 1;
        } else if ((p & 0x00FFFFFFu) != first) {
            oneColour = 0;
        }
    }
#endif
    block.threeColour = block.skip != 0;
    if (block.counted == 0) {
        // Every pixel transparent.
        LeBytes::StoreU16(out, 0);
        LeBytes::StoreU16(out + 2, 0);
        LeBytes::StoreU32(out + 4, 0xFFFFFFFFu);
        return;
    }
    // One colour: the pair of the tables meets it (or comes as near as any
    // pair does) on entry 2; every pixel opaque, as a flat block.
    if (oneColour && !block.threeColour) {
        WriteFlatBlock(first, alphaMode == 0, out);
        return;
    }
    if (oneColour) {
        u16 e0 = 0, e1 = 0;
        PairWords(t, true, DxtByte(first, 0), DxtByte(first, 1), DxtByte(first, 2), &e0, &e1);
        // The left-out pixels take index 3 (transparent).
        u32 indices = 0;
        for (u32 i = 0; i < 16; ++i) indices |= ((block.skip >> i & 1) ? 3u : 2u) << (2 * i);
        WriteColourBlock(block, e0, e1, indices, out);
        return;
    }
#if defined(__SSE2__)
    if (block.threeColour) {
        BlockVectors<true>(rows, block);
    } else {
        BlockVectors<false>(rows, block);
    }
#else
    i32 s[3] = {0, 0, 0}, rr = 0, rg = 0, rb = 0, gg = 0, gb = 0, bbs = 0;
    for (u32 i = 0; i < 16; ++i) {
        if (block.skip >> i & 1) continue;
        const i32 r = block.r[i], g = block.g[i], b = block.b[i];
        s[0] += r;
        s[1] += g;
        s[2] += b;
        rr += r * r;
        rg += r * g;
        rb += r * b;
        gg += g * g;
        gb += g * b;
        bbs += b * b;
    }
    for (int c = 0; c < 3; ++c) block.sum[c] = s[c];
    const i32 products[6] = {rr, rg, rb, gg, gb, bbs};
    for (int k = 0; k < 6; ++k) block.products[k] = products[k];
#endif
    if (block.threeColour) {
        FitColours<true>(pixels, pitch, block, out);
    } else {
        FitColours<false>(pixels, pitch, block, out);
    }
}

inline void EncodeColours(const u32* pixels, u32 pitch, u8* out, i32 alphaMode) {
    if (!EncodeFlat(pixels, pitch, out, alphaMode)) EncodeMixedColours(pixels, pitch, out, alphaMode);
}

}  // namespace dxt_fit

void EncodeBlockFitted(const u32* pixels, u32 pitch, u8* out, i32 alphaMode) {
    dxt_fit::EncodeColours(pixels, pitch, EncodeAlphaPart(pixels, pitch, out, alphaMode), alphaMode);
}

}  // namespace DXT
