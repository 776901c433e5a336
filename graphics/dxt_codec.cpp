#include "graphics/dxt_codec.h"

#include <utility>
#include <cstring>
#include <limits>

#include "core/files/le_bytes.h"

namespace DXT {

namespace {

const u32* DxtRow(const u32* pixels, u32 pitch, u32 row) { return pixels + size_t(row) * (pitch / 4); }

u8 DxtByte(u32 pixel, int channel) { return u8(pixel >> (8 * channel)); }

u32 DxtPack(u32 r, u32 g, u32 b, u32 a) { return r | g << 8 | b << 16 | a << 24; }

u16 Dxt565(u32 colour) {
    return u16((DxtByte(colour, 0) >> 3) << 11 | (DxtByte(colour, 1) >> 2) << 5 | (DxtByte(colour, 2) >> 3));
}

u32 DxtFrom565(u32 value) {
    const u32 r = (value >> 11) & 31, g = (value >> 5) & 63, b = value & 31;
    return DxtPack(r * 255 / 31, g * 255 / 63, b * 255 / 31, 255);
}

// Channel by channel (x * wx + y * wy) / divisor, opaque.
u32 DxtBlend(u32 x, u32 y, u32 wx, u32 wy, u32 divisor) {
    u32 out = 0xFF000000u;
    for (int c = 0; c < 3; ++c) out |= ((DxtByte(x, c) * wx + DxtByte(y, c) * wy) / divisor) << (8 * c);
    return out;
}

u32 DxtDistance(u32 x, u32 y) {
    u32 sum = 0;
    for (int c = 0; c < 3; ++c) {
        const i32 d = i32(DxtByte(x, c)) - i32(DxtByte(y, c));
        sum += u32(d * d);
    }
    return sum;
}

// A block as the colour encoder searches it: the distinct colours that
// count, each with the summed alphas of its pixels as its weight (a pixel
// left transparent counts for nothing), the distinct candidate end points
// (the block's colours in 5:6:5 precision), and the squared distance from
// every candidate to every weighted colour.
struct DxtSearch {
    i32 r[16], g[16], b[16];
    u32 weight[16];
    u32 count = 0;
    u32 candidate[16];
    u32 candidates = 0;
    u32 distance[16][16];
};

// A measure that passed its limit.
constexpr u32 kDxtPassed = std::numeric_limits<u32>::max();

// The error TryEndPoints finds for candidates ca and cb as end points (the
// sum over the pixels of alpha x the squared distance to the nearest palette
// colour): the end points and the palette do not depend on the pair's order.
// kDxtPassed once the running sum is above limit.
u32 DxtMeasure(const DxtSearch& search, u32 ca, u32 cb, bool transparent, u32 limit) {
    const u32 a = search.candidate[ca], b = search.candidate[cb];
    const u32 m0 = transparent ? DxtBlend(a, b, 1, 1, 2) : DxtBlend(a, b, 2, 1, 3);
    const u32 m1 = transparent ? m0 : DxtBlend(a, b, 1, 2, 3);
    const i32 r0 = DxtByte(m0, 0), g0 = DxtByte(m0, 1), b0 = DxtByte(m0, 2);
    const i32 r1 = DxtByte(m1, 0), g1 = DxtByte(m1, 1), b1 = DxtByte(m1, 2);
    const u32* toA = search.distance[ca];
    const u32* toB = search.distance[cb];
    u32 error = 0;
    for (u32 i = 0; i < search.count; ++i) {
        const i32 dr0 = search.r[i] - r0, dg0 = search.g[i] - g0, db0 = search.b[i] - b0;
        const i32 dr1 = search.r[i] - r1, dg1 = search.g[i] - g1, db1 = search.b[i] - b1;
        const u32 d0 = u32(dr0 * dr0 + dg0 * dg0 + db0 * db0), d1 = u32(dr1 * dr1 + dg1 * dg1 + db1 * db1);
        u32 nearest = toA[i] < toB[i] ? toA[i] : toB[i];
        nearest = d0 < nearest ? d0 : nearest;
        nearest = d1 < nearest ? d1 : nearest;
        error += search.weight[i] * nearest;
        if ((i & 3) == 3 && error > limit) return kDxtPassed;
    }
    return error > limit ? kDxtPassed : error;
}

}  // namespace

void EncodeBlock(const u32* pixels, u32 pitch, u8* out, i32 alphaMode) {
    if (alphaMode == 1) {
        for (u32 row = 0; row < 4; ++row) {
            const u32* p = DxtRow(pixels, pitch, row);
            out[row * 2] = u8((DxtByte(p[1], 3) & 0xF0) | (DxtByte(p[0], 3) >> 4));
            out[row * 2 + 1] = u8((DxtByte(p[3], 3) & 0xF0) | (DxtByte(p[2], 3) >> 4));
        }
        EncodeColourBlock(pixels, pitch, out + 8, alphaMode);
    } else if (alphaMode == 2) {
        EncodeAlphaBlock(pixels, pitch, out);
        EncodeColourBlock(pixels, pitch, out + 8, alphaMode);
    } else {
        EncodeColourBlock(pixels, pitch, out, alphaMode);
    }
}

void EncodeColourBlock(const u32* pixels, u32 pitch, u8* out, i32 alphaMode) {
    u32 block[16];
    bool transparent = false;
    for (u32 i = 0; i < 16; ++i) {
        block[i] = DxtRow(pixels, pitch, i / 4)[i % 4];
        if (alphaMode == 0 && DxtByte(block[i], 3) < 128) transparent = true;
    }
    // The encoder tries every pair of the block's own colours (alpha
    // ignored) in 5:6:5 precision, pixel i with pixel j from the far end
    // down, and keeps the first pair of the smallest error. A pair's error
    // depends only on its two colours, so each distinct pair is measured
    // once, at its first place in that order; a pair far apart is measured
    // first so that most others stop early, and then the winner is the pair
    // of the smallest error and, among equals, the earliest place.
    DxtSearch search;
    u32 colourOf[16];
    u32 rgb[16];
    for (u32 i = 0; i < 16; ++i) {
        const u32 quantised = block[i] & 0x00F8FCF8u;
        u32 k = 0;
        while (k < search.candidates && search.candidate[k] != quantised) ++k;
        if (k == search.candidates) search.candidate[search.candidates++] = quantised;
        colourOf[i] = k;
        const u32 alpha = DxtByte(block[i], 3);
        if (alpha == 0 || (transparent && alpha < 128)) continue;
        u32 w = 0;
        while (w < search.count && rgb[w] != (block[i] & 0x00FFFFFFu)) ++w;
        if (w == search.count) {
            rgb[w] = block[i] & 0x00FFFFFFu;
            search.r[w] = DxtByte(block[i], 0);
            search.g[w] = DxtByte(block[i], 1);
            search.b[w] = DxtByte(block[i], 2);
            search.weight[w] = 0;
            ++search.count;
        }
        search.weight[w] += alpha;
    }
    // Colours far from the block's mean first: their errors are the large
    // ones, so a poor pair passes its limit after fewer colours.
    i32 mean[3] = {0, 0, 0};
    for (u32 i = 0; i < search.count; ++i) {
        mean[0] += search.r[i];
        mean[1] += search.g[i];
        mean[2] += search.b[i];
    }
    if (search.candidates > 2) {
        for (i32& m : mean) m /= i32(search.count > 0 ? search.count : 1);
        u32 away[16];
        for (u32 i = 0; i < search.count; ++i) {
            const i32 dr = search.r[i] - mean[0], dg = search.g[i] - mean[1], db = search.b[i] - mean[2];
            away[i] = u32(dr * dr + dg * dg + db * db) * search.weight[i] / 64;
        }
        for (u32 i = 1; i < search.count; ++i) {
            for (u32 k = i; k > 0 && away[k] > away[k - 1]; --k) {
                std::swap(away[k], away[k - 1]);
                std::swap(search.r[k], search.r[k - 1]);
                std::swap(search.g[k], search.g[k - 1]);
                std::swap(search.b[k], search.b[k - 1]);
                std::swap(search.weight[k], search.weight[k - 1]);
            }
        }
    }
    for (u32 c = 0; c < search.candidates; ++c) {
        for (u32 i = 0; i < search.count; ++i) {
            const u32 colour = search.r[i] | search.g[i] << 8 | search.b[i] << 16;
            search.distance[c][i] = DxtDistance(colour, search.candidate[c]);
        }
    }
    // The distinct pairs in the order of their first place.
    u8 pairA[120], pairB[120];
    u32 pairs = 0;
    u16 listed[16] = {};
    u32 farthest = 0, spread = 0;
    for (u32 i = 0; i < 15; ++i) {
        for (u32 j = 15; j > i; --j) {
            const u32 lo = colourOf[i] < colourOf[j] ? colourOf[i] : colourOf[j];
            const u32 hi = colourOf[i] < colourOf[j] ? colourOf[j] : colourOf[i];
            if (listed[lo] & (1u << hi)) continue;
            listed[lo] = u16(listed[lo] | (1u << hi));
            pairA[pairs] = u8(colourOf[i]);
            pairB[pairs] = u8(colourOf[j]);
            const u32 apart = DxtDistance(search.candidate[lo], search.candidate[hi]);
            if (apart > spread) {
                spread = apart;
                farthest = pairs;
            }
            ++pairs;
        }
    }
    u32 bestPlace = farthest;
    u32 best = DxtMeasure(search, pairA[farthest], pairB[farthest], transparent, kDxtPassed - 1);
    for (u32 k = 0; k < pairs; ++k) {
        if (k == farthest) continue;
        // An earlier place wins a tie; a later one must do better.
        if (k > bestPlace && best == 0) break;
        const u32 limit = k < bestPlace ? best : best - 1;
        const u32 error = DxtMeasure(search, pairA[k], pairB[k], transparent, limit);
        if (error != kDxtPassed) {
            best = error;
            bestPlace = k;
        }
    }
    TryEndPoints(pixels, pitch, search.candidate[pairA[bestPlace]], search.candidate[pairB[bestPlace]], transparent,
                 out, std::numeric_limits<u32>::max());
}

u32 TryEndPoints(const u32* pixels, u32 pitch, u32 a, u32 b, bool transparent, u8* out, u32 limit) {
    u16 ea = Dxt565(a), eb = Dxt565(b);
    if (ea == eb) {
        if (eb != 0) {
            --eb;
        } else {
            ++ea;
        }
    }
    if ((ea < eb) != transparent) {
        const u16 t = ea;
        ea = eb;
        eb = t;
        const u32 c = a;
        a = b;
        b = c;
    }
    u32 palette[4];
    palette[0] = a;
    palette[1] = b;
    if (transparent) {
        palette[2] = DxtBlend(a, b, 1, 1, 2);
        palette[3] = 0;
    } else {
        palette[2] = DxtBlend(a, b, 2, 1, 3);
        palette[3] = DxtBlend(a, b, 1, 2, 3);
    }
    const u32 choices = transparent ? 3 : 4;
    u32 indices = 0;
    u32 error = 0;
    for (u32 i = 0; i < 16; ++i) {
        const u32 pixel = DxtRow(pixels, pitch, i / 4)[i % 4];
        const u32 alpha = DxtByte(pixel, 3);
        u32 index = 3;
        if (!(transparent && alpha < 128)) {
            u32 nearest = DxtDistance(pixel, palette[0]);
            index = 0;
            for (u32 k = 1; k < choices; ++k) {
                const u32 d = DxtDistance(pixel, palette[k]);
                if (d < nearest) {
                    nearest = d;
                    index = k;
                }
            }
            error += alpha * nearest;
            if (error > limit) return limit;
        }
        indices |= index << (2 * i);
    }
    LeBytes::StoreU16(out, ea);
    LeBytes::StoreU16(out + 2, eb);
    LeBytes::StoreU32(out + 4, indices);
    return error;
}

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
    u32 alpha[16];
    u32 zeros = 0, fulls = 0, low = 255, high = 0;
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
    u64 bits = 0;
    for (u32 i = 0; i < 16; ++i) {
        const i32 a = i32(alpha[i]);
        u32 choice = 0;
        i32 nearest = a > entries[0] ? a - entries[0] : entries[0] - a;
        for (u32 k = 7; nearest != 0 && k >= 1; --k) {
            const i32 d = a > entries[k] ? a - entries[k] : entries[k] - a;
            if (d < nearest) {
                nearest = d;
                choice = k;
            }
        }
        bits |= u64(choice) << (3 * i);
    }
    out[0] = u8(a0);
    out[1] = u8(a1);
    for (u32 i = 0; i < 6; ++i) out[2 + i] = u8(bits >> (8 * i));
}

void DecodeBlock(u32* pixels, u32 pitch, const u8* block, i32 alphaMode) {
    const u8* colour = alphaMode == 0 ? block : block + 8;
    const u16 e0 = LeBytes::LoadU16(colour), e1 = LeBytes::LoadU16(colour + 2);
    const u32 indices = LeBytes::LoadU32(colour + 4);
    u32 palette[4];
    palette[0] = DxtFrom565(e0);
    palette[1] = DxtFrom565(e1);
    if (e0 > e1 || alphaMode != 0) {
        palette[2] = DxtBlend(palette[0], palette[1], 2, 1, 3);
        palette[3] = DxtBlend(palette[0], palette[1], 1, 2, 3);
    } else {
        palette[2] = DxtBlend(palette[0], palette[1], 1, 1, 2);
        palette[3] = 0;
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
