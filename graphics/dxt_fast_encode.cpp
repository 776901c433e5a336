#include "graphics/dxt_fast_encode.h"

#include <cmath>

#include "graphics/dxt_codec.h"

namespace DXT {

namespace {

struct FastColour {
    i32 c[3];
};

u16 FastTo565(const f32 c[3]) {
    auto q = [](f32 v, i32 top) {
        const i32 n = i32(std::lround(v * f32(top) / 255.0f));
        return n < 0 ? 0 : n > top ? top : n;
    };
    return u16(q(c[0], 31) << 11 | q(c[1], 63) << 5 | q(c[2], 31));
}

FastColour FastFrom565(u32 v) {
    return {{i32(((v >> 11) & 31) * 255 / 31), i32(((v >> 5) & 63) * 255 / 63), i32((v & 31) * 255 / 31)}};
}

// The palette a decoder makes of the two words (four colours, or three when
// threeColour), and each pixel's nearest index; returns the squared error.
u32 FastIndices(const FastColour* px, const bool* skip, u16 e0, u16 e1, bool threeColour, u32* indices) {
    FastColour pal[4];
    pal[0] = FastFrom565(e0);
    pal[1] = FastFrom565(e1);
    for (int k = 0; k < 3; ++k) {
        if (threeColour) {
            pal[2].c[k] = (pal[0].c[k] + pal[1].c[k]) / 2;
        } else {
            pal[2].c[k] = (2 * pal[0].c[k] + pal[1].c[k]) / 3;
            pal[3].c[k] = (pal[0].c[k] + 2 * pal[1].c[k]) / 3;
        }
    }
    const int used = threeColour ? 3 : 4;
    u32 error = 0, word = 0;
    for (int i = 0; i < 16; ++i) {
        u32 index = 3, best = 0;
        if (!skip[i]) {
            best = ~0u;
            for (int p = 0; p < used; ++p) {
                const i32 dr = px[i].c[0] - pal[p].c[0], dg = px[i].c[1] - pal[p].c[1], db = px[i].c[2] - pal[p].c[2];
                const u32 d = u32(dr * dr + dg * dg + db * db);
                if (d < best) {
                    best = d;
                    index = u32(p);
                }
            }
        }
        error += best;
        word |= index << (2 * i);
    }
    *indices = word;
    return error;
}

void FastWrite(u8* out, u16 e0, u16 e1, u32 indices) {
    out[0] = u8(e0);
    out[1] = u8(e0 >> 8);
    out[2] = u8(e1);
    out[3] = u8(e1 >> 8);
    for (int k = 0; k < 4; ++k) out[4 + k] = u8(indices >> (8 * k));
}

// Orders the words for the mode (four colours: e0 > e1; three: e0 < e1),
// picks the indices and returns the error.
u32 FastEncodePair(const FastColour* px, const bool* skip, u16 a, u16 b, bool threeColour, u16* e0, u16* e1,
                   u32* indices) {
    if (a == b) {
        // Equal words cannot give four colours; one step apart keeps the
        // colour within a unit of 5:6:5.
        if (threeColour) {
            *e0 = a;
            *e1 = b;
        } else if (b > 0) {
            b = u16(b - 1);
        } else {
            a = u16(a + 1);
        }
    }
    if ((a < b) != threeColour && a != b) {
        const u16 t = a;
        a = b;
        b = t;
    }
    *e0 = a;
    *e1 = b;
    return FastIndices(px, skip, a, b, threeColour, indices);
}

}  // namespace

void EncodeColourBlockFast(const u32* pixels, u32 pitch, u8* out, i32 alphaMode) {
    FastColour px[16];
    bool skip[16];
    bool threeColour = false;
    i32 counted = 0;
    f32 mean[3] = {0, 0, 0};
    for (int i = 0; i < 16; ++i) {
        const u32 p = pixels[size_t(i / 4) * (pitch / 4) + size_t(i % 4)];
        for (int k = 0; k < 3; ++k) px[i].c[k] = i32((p >> (8 * k)) & 0xFF);
        skip[i] = alphaMode == 0 && (p >> 24) < 128;
        threeColour = threeColour || skip[i];
        if (skip[i]) continue;
        ++counted;
        for (int k = 0; k < 3; ++k) mean[k] += f32(px[i].c[k]);
    }
    if (counted == 0) {
        // Every pixel transparent.
        FastWrite(out, 0, 0, 0xFFFFFFFFu);
        return;
    }
    for (f32& m : mean) m /= f32(counted);
    // The covariance and its principal axis by a few power steps, started
    // from the axis of the largest spread.
    f32 cov[6] = {0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 16; ++i) {
        if (skip[i]) continue;
        const f32 d[3] = {f32(px[i].c[0]) - mean[0], f32(px[i].c[1]) - mean[1], f32(px[i].c[2]) - mean[2]};
        cov[0] += d[0] * d[0];
        cov[1] += d[0] * d[1];
        cov[2] += d[0] * d[2];
        cov[3] += d[1] * d[1];
        cov[4] += d[1] * d[2];
        cov[5] += d[2] * d[2];
    }
    f32 axis[3] = {1, 1, 1};
    if (cov[0] >= cov[3] && cov[0] >= cov[5]) {
        axis[0] = cov[0]; axis[1] = cov[1]; axis[2] = cov[2];
    } else if (cov[3] >= cov[5]) {
        axis[0] = cov[1]; axis[1] = cov[3]; axis[2] = cov[4];
    } else {
        axis[0] = cov[2]; axis[1] = cov[4]; axis[2] = cov[5];
    }
    for (int step = 0; step < 4; ++step) {
        const f32 x = cov[0] * axis[0] + cov[1] * axis[1] + cov[2] * axis[2];
        const f32 y = cov[1] * axis[0] + cov[3] * axis[1] + cov[4] * axis[2];
        const f32 z = cov[2] * axis[0] + cov[4] * axis[1] + cov[5] * axis[2];
        const f32 m = std::fmax(std::fabs(x), std::fmax(std::fabs(y), std::fabs(z)));
        if (m <= 0.0f) break;
        axis[0] = x / m;
        axis[1] = y / m;
        axis[2] = z / m;
    }
    const f32 length2 = axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2];
    f32 lo = 0.0f, hi = 0.0f;
    if (length2 > 0.0f) {
        lo = 1e30f;
        hi = -1e30f;
        for (int i = 0; i < 16; ++i) {
            if (skip[i]) continue;
            const f32 t = ((f32(px[i].c[0]) - mean[0]) * axis[0] + (f32(px[i].c[1]) - mean[1]) * axis[1] +
                           (f32(px[i].c[2]) - mean[2]) * axis[2]) / length2;
            lo = std::fmin(lo, t);
            hi = std::fmax(hi, t);
        }
    }
    f32 ca[3], cb[3];
    for (int k = 0; k < 3; ++k) {
        ca[k] = mean[k] + axis[k] * hi;
        cb[k] = mean[k] + axis[k] * lo;
    }
    u16 e0 = 0, e1 = 0;
    u32 indices = 0;
    u32 error = FastEncodePair(px, skip, FastTo565(ca), FastTo565(cb), threeColour, &e0, &e1, &indices);
    // One least-squares step: the end points that best fit the indices.
    if (error > 0) {
        const f32 w4[4] = {1.0f, 0.0f, 2.0f / 3.0f, 1.0f / 3.0f}, w3[4] = {1.0f, 0.0f, 0.5f, 0.0f};
        const f32* w = threeColour ? w3 : w4;
        f32 aa = 0, ab = 0, bb = 0, ax[3] = {0, 0, 0}, bx[3] = {0, 0, 0};
        for (int i = 0; i < 16; ++i) {
            if (skip[i]) continue;
            const f32 s = w[(indices >> (2 * i)) & 3], t = 1.0f - s;
            aa += s * s;
            ab += s * t;
            bb += t * t;
            for (int k = 0; k < 3; ++k) {
                ax[k] += s * f32(px[i].c[k]);
                bx[k] += t * f32(px[i].c[k]);
            }
        }
        const f32 det = aa * bb - ab * ab;
        if (std::fabs(det) > 1e-6f) {
            f32 na[3], nb[3];
            for (int k = 0; k < 3; ++k) {
                na[k] = (ax[k] * bb - bx[k] * ab) / det;
                nb[k] = (bx[k] * aa - ax[k] * ab) / det;
            }
            u16 r0 = 0, r1 = 0;
            u32 rIndices = 0;
            const u32 rError = FastEncodePair(px, skip, FastTo565(na), FastTo565(nb), threeColour, &r0, &r1, &rIndices);
            if (rError < error) {
                e0 = r0;
                e1 = r1;
                indices = rIndices;
            }
        }
    }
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
