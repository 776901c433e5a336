#include "graphics/dxt_fast_encode.h"

#include "graphics/dxt_codec.h"

namespace DXT {

namespace {

// A block's colours as plain arrays (the loops below are straight runs of
// sixteen, which the compiler can keep in vector registers); w is 1 for a
// pixel that counts and 0 for a transparent one.
struct FastBlock {
    i32 r[16], g[16], b[16], w[16];
};

struct FastPalette {
    i32 r[4], g[4], b[4];
};

i32 FastQuantise(f32 v, f32 top) {
    const f32 n = v * (top / 255.0f) + 0.5f;
    return n <= 0.0f ? 0 : n >= top ? i32(top) : i32(n);
}

u16 FastTo565(f32 r, f32 g, f32 b) {
    return u16(FastQuantise(r, 31.0f) << 11 | FastQuantise(g, 63.0f) << 5 | FastQuantise(b, 31.0f));
}

void FastExpand(u32 v, i32* r, i32* g, i32* b) {
    *r = i32(((v >> 11) & 31) * 255 / 31);
    *g = i32(((v >> 5) & 63) * 255 / 63);
    *b = i32((v & 31) * 255 / 31);
}

// The palette a decoder makes of the two words (four colours, or three when
// threeColour); each pixel takes the palette colour its projection on the
// line between the end points falls nearest. Returns the squared error.
i32 FastIndices(const FastBlock& px, u16 e0, u16 e1, bool threeColour, u32* indices) {
    FastPalette pal;
    FastExpand(e0, &pal.r[0], &pal.g[0], &pal.b[0]);
    FastExpand(e1, &pal.r[1], &pal.g[1], &pal.b[1]);
    if (threeColour) {
        pal.r[2] = (pal.r[0] + pal.r[1]) / 2;
        pal.g[2] = (pal.g[0] + pal.g[1]) / 2;
        pal.b[2] = (pal.b[0] + pal.b[1]) / 2;
        pal.r[3] = pal.g[3] = pal.b[3] = 0;
    } else {
        pal.r[2] = (2 * pal.r[0] + pal.r[1]) / 3;
        pal.g[2] = (2 * pal.g[0] + pal.g[1]) / 3;
        pal.b[2] = (2 * pal.b[0] + pal.b[1]) / 3;
        pal.r[3] = (pal.r[0] + 2 * pal.r[1]) / 3;
        pal.g[3] = (pal.g[0] + 2 * pal.g[1]) / 3;
        pal.b[3] = (pal.b[0] + 2 * pal.b[1]) / 3;
    }
    const i32 dr = pal.r[1] - pal.r[0], dg = pal.g[1] - pal.g[0], db = pal.b[1] - pal.b[0];
    const i32 dd = dr * dr + dg * dg + db * db;
    // Steps along the line from end 0 in thirds (halves for three colours),
    // and the palette entry of each step: 0, 2, 3, 1 (or 0, 2, 1).
    const f32 perStep = dd == 0 ? 0.0f : (threeColour ? 2.0f : 3.0f) / f32(dd);
    const i32 last = threeColour ? 2 : 3;
    const u32 order = threeColour ? 0x18u : 0x78u;  // two bits a step, low first: 0, 2, 1 / 0, 2, 3, 1
    i32 error = 0;
    u32 word = 0;
    for (int i = 0; i < 16; ++i) {
        const i32 t = (px.r[i] - pal.r[0]) * dr + (px.g[i] - pal.g[0]) * dg + (px.b[i] - pal.b[0]) * db;
        const f32 along = f32(t) * perStep + 0.5f;
        const i32 step = along <= 0.0f ? 0 : along >= f32(last) ? last : i32(along);
        const u32 index = px.w[i] ? (order >> (2 * step)) & 3 : 3u;
        const i32 er = px.r[i] - pal.r[index], eg = px.g[i] - pal.g[index], eb = px.b[i] - pal.b[index];
        error += px.w[i] * (er * er + eg * eg + eb * eb);
        word |= index << (2 * i);
    }
    *indices = word;
    return error;
}

// Orders the words for the mode (four colours: e0 > e1; three: e0 < e1),
// picks the indices and returns the error.
i32 FastEncodePair(const FastBlock& px, u16 a, u16 b, bool threeColour, u16* e0, u16* e1, u32* indices) {
    if (a == b && !threeColour) {
        // Equal words cannot give four colours; one step apart keeps the
        // colour within a unit of 5:6:5.
        if (b > 0) {
            b = u16(b - 1);
        } else {
            a = u16(a + 1);
        }
    }
    if (a != b && (a < b) != threeColour) {
        const u16 t = a;
        a = b;
        b = t;
    }
    *e0 = a;
    *e1 = b;
    return FastIndices(px, a, b, threeColour, indices);
}

void FastWrite(u8* out, u16 e0, u16 e1, u32 indices) {
    out[0] = u8(e0);
    out[1] = u8(e0 >> 8);
    out[2] = u8(e1);
    out[3] = u8(e1 >> 8);
    for (int k = 0; k < 4; ++k) out[4 + k] = u8(indices >> (8 * k));
}

}  // namespace

void EncodeColourBlockFast(const u32* pixels, u32 pitch, u8* out, i32 alphaMode) {
    FastBlock px;
    const u32 rowStep = pitch / 4;
    for (int i = 0; i < 16; ++i) {
        const u32 p = pixels[size_t(i >> 2) * rowStep + size_t(i & 3)];
        px.r[i] = i32(p & 0xFF);
        px.g[i] = i32((p >> 8) & 0xFF);
        px.b[i] = i32((p >> 16) & 0xFF);
        px.w[i] = alphaMode == 0 && (p >> 24) < 128 ? 0 : 1;
    }
    i32 n = 0, sr = 0, sg = 0, sb = 0, srr = 0, srg = 0, srb = 0, sgg = 0, sgb = 0, sbb = 0;
    for (int i = 0; i < 16; ++i) {
        const i32 w = px.w[i], r = px.r[i] * w, g = px.g[i] * w, b = px.b[i] * w;
        n += w;
        sr += r;
        sg += g;
        sb += b;
        srr += r * r;
        srg += r * g;
        srb += r * b;
        sgg += g * g;
        sgb += g * b;
        sbb += b * b;
    }
    if (n == 0) {
        // Every pixel transparent.
        FastWrite(out, 0, 0, 0xFFFFFFFFu);
        return;
    }
    const bool threeColour = n < 16;
    // The covariance (times n squared) and its principal axis by a few power
    // steps, started from the axis of the largest spread.
    const f32 cov[6] = {f32(n * srr - sr * sr), f32(n * srg - sr * sg), f32(n * srb - sr * sb),
                        f32(n * sgg - sg * sg), f32(n * sgb - sg * sb), f32(n * sbb - sb * sb)};
    f32 ax = cov[2], ay = cov[4], az = cov[5];
    if (cov[0] >= cov[3] && cov[0] >= cov[5]) {
        ax = cov[0];
        ay = cov[1];
        az = cov[2];
    } else if (cov[3] >= cov[5]) {
        ax = cov[1];
        ay = cov[3];
        az = cov[4];
    }
    for (int step = 0; step < 4; ++step) {
        const f32 x = cov[0] * ax + cov[1] * ay + cov[2] * az;
        const f32 y = cov[1] * ax + cov[3] * ay + cov[4] * az;
        const f32 z = cov[2] * ax + cov[4] * ay + cov[5] * az;
        const f32 mx = x < 0.0f ? -x : x, my = y < 0.0f ? -y : y, mz = z < 0.0f ? -z : z;
        const f32 m = mx > my ? (mx > mz ? mx : mz) : (my > mz ? my : mz);
        if (m <= 0.0f) break;
        const f32 inv = 1.0f / m;
        ax = x * inv;
        ay = y * inv;
        az = z * inv;
    }
    const f32 perPixel = 1.0f / f32(n);
    const f32 mean[3] = {f32(sr) * perPixel, f32(sg) * perPixel, f32(sb) * perPixel};
    const f32 length2 = ax * ax + ay * ay + az * az;
    f32 lo = 0.0f, hi = 0.0f;
    if (length2 > 0.0f) {
        lo = 1e30f;
        hi = -1e30f;
        for (int i = 0; i < 16; ++i) {
            const f32 t = f32(px.r[i]) * ax + f32(px.g[i]) * ay + f32(px.b[i]) * az;
            const f32 tl = px.w[i] ? t : 1e30f, th = px.w[i] ? t : -1e30f;
            lo = tl < lo ? tl : lo;
            hi = th > hi ? th : hi;
        }
        const f32 centre = mean[0] * ax + mean[1] * ay + mean[2] * az;
        lo = (lo - centre) / length2;
        hi = (hi - centre) / length2;
    }
    u16 e0 = 0, e1 = 0;
    u32 indices = 0;
    FastEncodePair(px, FastTo565(mean[0] + ax * hi, mean[1] + ay * hi, mean[2] + az * hi),
                               FastTo565(mean[0] + ax * lo, mean[1] + ay * lo, mean[2] + az * lo), threeColour, &e0, &e1,
                               &indices);
    FastWrite(out, e0, e1, indices);
}

void EncodeBlockFast(const u32* pixels, u32 pitch, u8* out, i32 alphaMode) {
    if (alphaMode == 2) {
        EncodeAlphaBlock(pixels, pitch, out);
        EncodeColourBlockFast(pixels, pitch, out + 8, alphaMode);
    } else {
        EncodeColourBlockFast(pixels, pitch, out, alphaMode);
    }
}

}  // namespace DXT
