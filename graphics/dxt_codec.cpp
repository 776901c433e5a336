#include "graphics/dxt_codec.h"

#include <algorithm>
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

// The pixels of a block as the colour encoder measures them: the colour
// bytes of each distinct colour that counts, with the summed alphas of its
// pixels as its weight (a pixel left transparent counts for nothing).
struct DxtWeightedPixels {
    i32 r[16], g[16], b[16];
    u32 weight[16];
    u32 count = 0;
};

DxtWeightedPixels DxtWeigh(const u32 block[16], bool transparent) {
    DxtWeightedPixels set;
    u32 colour[16];
    for (u32 i = 0; i < 16; ++i) {
        const u32 alpha = DxtByte(block[i], 3);
        if (alpha == 0 || (transparent && alpha < 128)) continue;
        const u32 rgb = block[i] & 0x00FFFFFFu;
        u32 k = 0;
        while (k < set.count && colour[k] != rgb) ++k;
        if (k == set.count) {
            colour[k] = rgb;
            set.r[k] = DxtByte(rgb, 0);
            set.g[k] = DxtByte(rgb, 1);
            set.b[k] = DxtByte(rgb, 2);
            set.weight[k] = 0;
            ++set.count;
        }
        set.weight[k] += alpha;
    }
    return set;
}

// The error TryEndPoints finds for the end points a and b (the sum over the
// pixels of alpha x the squared distance to the nearest palette colour), or
// a value not below limit once the running sum passes it.
u32 DxtMeasure(const DxtWeightedPixels& set, u32 a, u32 b, bool transparent, u32 limit) {
    i32 pr[4], pg[4], pb[4];
    const u32 palette[4] = {a, b, transparent ? DxtBlend(a, b, 1, 1, 2) : DxtBlend(a, b, 2, 1, 3),
                            DxtBlend(a, b, 1, 2, 3)};
    for (u32 k = 0; k < 4; ++k) {
        pr[k] = DxtByte(palette[k], 0);
        pg[k] = DxtByte(palette[k], 1);
        pb[k] = DxtByte(palette[k], 2);
    }
    const u32 choices = transparent ? 3 : 4;
    u32 error = 0;
    for (u32 i = 0; i < set.count; ++i) {
        u32 nearest = std::numeric_limits<u32>::max();
        for (u32 k = 0; k < choices; ++k) {
            const i32 dr = set.r[i] - pr[k], dg = set.g[i] - pg[k], db = set.b[i] - pb[k];
            const u32 d = u32(dr * dr + dg * dg + db * db);
            nearest = d < nearest ? d : nearest;
        }
        error += set.weight[i] * nearest;
        if (error > limit) return limit;
    }
    return error;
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
    // Every pair of the block's own colours (alpha ignored) is tried, pixel i
    // with pixel j from the far end down, and the first pair of the smallest
    // error wins. A pair's error depends only on its two 5:6:5 colours, not
    // on their order, so a pair met again can only tie and is not measured
    // twice; the winner alone is encoded.
    u32 candidate[16], colourOf[16];
    u32 distinct = 0;
    for (u32 i = 0; i < 16; ++i) {
        candidate[i] = block[i] & 0x00F8FCF8u;
        u32 k = 0;
        while (k < i && candidate[k] != candidate[i]) ++k;
        colourOf[i] = k < i ? colourOf[k] : distinct++;
    }
    const DxtWeightedPixels weighted = DxtWeigh(block, transparent);
    u16 tried[16] = {};
    u32 best = std::numeric_limits<u32>::max(), bestA = candidate[0], bestB = candidate[0];
    for (u32 i = 0; i < 15; ++i) {
        for (u32 j = 15; j > i; --j) {
            const u32 lo = std::min(colourOf[i], colourOf[j]), hi = std::max(colourOf[i], colourOf[j]);
            if (tried[lo] & (1u << hi)) continue;
            tried[lo] = u16(tried[lo] | (1u << hi));
            const u32 error = DxtMeasure(weighted, candidate[i], candidate[j], transparent, best);
            if (error < best) {
                best = error;
                bestA = candidate[i];
                bestB = candidate[j];
            }
        }
    }
    TryEndPoints(pixels, pitch, bestA, bestB, transparent, out, std::numeric_limits<u32>::max());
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
