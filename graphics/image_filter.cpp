/*
 * Resamples and converts rectangles between images by unpacking source pixels to four bytes and
 * packing them for the destination. The nearest-pixel and kernel filters both walk the destination
 * with FilterStep::Axis, one call nested in another, and differ in how many source pixels feed
 * each result. Filter_Clamped runs another kept filter and then redraws edges over its output,
 * while Filter_DXTn moves whole blocks or falls back to nearest-pixel copying. The accessors at
 * the end build each shared instance on first use.
 */
#include "graphics/image_filter.h"

#include <cmath>
#include <cstring>

#include "graphics/dxt_codec.h"
#include "graphics/filter_stepping.h"
#include "graphics/image.h"
#include "graphics/image_dxtn.h"

namespace {

u32 FilterRepack(Image& dst, Image& src, u32 pixel) {
    u8 c[4];
    src.Unpack(c, pixel);
    return dst.PackColour(c[0], c[1], c[2], c[3]);
}

// Colours compared for a uniform edge: a fully transparent pixel counts as
// transparent black.
u32 FilterEdgeColour(Image& image, i32 x, i32 y) {
    u8 c[4];
    image.Unpack(c, image.GetPixel(x, y));
    if (c[3] == 0) return 0;
    return u32(c[0]) | u32(c[1]) << 8 | u32(c[2]) << 16 | u32(c[3]) << 24;
}

// Steps (0, 1) walk down a column and (1, 0) along a row. The first pixel is read whatever the
// count, so (x, y) must lie inside the image.
bool FilterUniformLine(Image& image, i32 x, i32 y, i32 stepX, i32 stepY, i32 count) {
    const u32 first = FilterEdgeColour(image, x, y);
    for (i32 i = 1; i < count; ++i) {
        if (FilterEdgeColour(image, x + i * stepX, y + i * stepY) != first) return false;
    }
    return true;
}

}  // namespace

void Filter_None::Apply(Image& dst, i32 dx, i32 dy, i32 dw, i32 dh, Image& src, i32 sx, i32 sy, i32 sw, i32 sh) {
    if (!FilterStep::RectInside(dst, dx, dy, dw, dh) || src.Width() < 1 || src.Height() < 1) return;
    FilterStep::Axis(sy, sh, dh, [&](i32 row, i32 y) {
        FilterStep::Axis(sx, sw, dw, [&](i32 column, i32 x) {
            dst.SetPixel(dx + column, dy + row, FilterRepack(dst, src, src.GetPixelWrapped(x, y)));
        });
    });
}

void Filter_Continuous::Apply(Image& dst, i32 dx, i32 dy, i32 dw, i32 dh, Image& src, i32 sx, i32 sy, i32 sw,
                              i32 sh) {
    if (!FilterStep::RectInside(dst, dx, dy, dw, dh) || src.Width() < 1 || src.Height() < 1 || sw < 1 || sh < 1) return;
    // The reach widens when shrinking and narrows when enlarging: radius 2 from 256 to 64 pixels
    // reaches 8 source pixels each way, while from 64 to 256 it becomes 0 and only the centre
    // pixel counts.
    const i32 rx = radius_ * sw / dw, ry = radius_ * sh / dh;
    const bool wrapX = src.WrapX(), wrapY = src.WrapY();
    const i32 width = src.Width(), height = src.Height();
    FilterStep::Axis(sy, sh, dh, [&](i32 row, i32 cy) {
        FilterStep::Axis(sx, sw, dw, [&](i32 column, i32 cx) {
            i64 sum[4] = {0, 0, 0, 0};
            i64 weights = 0;
            for (i32 v = -ry; v <= ry; ++v) {
                const i32 y = cy + v;
                // Pixels past an edge that does not wrap are left out of both the sum and the
                // weights, so the border is neither darkened nor counted twice.
                if (!wrapY && (y < 0 || y >= height)) continue;
                for (i32 u = -rx; u <= rx; ++u) {
                    const i32 x = cx + u;
                    if (!wrapX && (x < 0 || x >= width)) continue;
                    // Scaling the offset by the destination size and the support by the source
                    // size measures distance in destination pixels without an early division: from
                    // 256 to 64, u = 4 gives 256 against 256, one whole pixel.
                    const i32 w = Weight(u * dw, v * dh, sw, sh);
                    if (w == 0) continue;
                    u8 c[4];
                    src.Unpack(c, src.GetPixelWrapped(x, y));
                    for (int k = 0; k < 4; ++k) sum[k] += i64(c[k]) * w;
                    weights += w;
                }
            }
            i32 out[4] = {0, 0, 0, 0};
            // When no weight was gathered, the colour stays all zero instead of dividing by zero.
            for (int k = 0; k < 4 && weights > 0; ++k) {
                const i64 value = sum[k] / weights;
                out[k] = value > 255 ? 255 : i32(value);
            }
            dst.SetPixel(dx + column, dy + row, dst.PackColour(out[0], out[1], out[2], out[3]));
        });
    });
}

i32 Filter_Box::Weight(i32 ox, i32 oy, i32 rx, i32 ry) const {
    const i32 ax = ox < 0 ? -ox : ox, ay = oy < 0 ? -oy : oy;
    if (ax >= rx || ay >= ry) return 0;
    // The product of two straight falls, one per axis: with a support of 256 each way, offset
    // (128, 0) weighs 128, half of the centre's 256.
    return i32(i64(rx - ax) * (ry - ay) * 256 / rx / ry);
}

i32 Filter_Gauss::Weight(i32 ox, i32 oy, i32 rx, i32 ry) const {
    if (rx == 0 || ry == 0) return 0;
    const f64 x = f64(ox) * f64(ox) / (f64(rx) * f64(rx)), y = f64(oy) * f64(oy) / (f64(ry) * f64(ry));
    // The cast drops the fraction: with parameter 5, an offset of the full support on one axis
    // gives 1, and on both axes 0, which Apply skips.
    return i32(256.0 * std::exp(-f64(parameter_) * (x + y)));
}

void Filter_Clamped::Apply(Image& dst, i32 dx, i32 dy, i32 dw, i32 dh, Image& src, i32 sx, i32 sy, i32 sw,
                           i32 sh) {
    if (!FilterStep::RectInside(dst, dx, dy, dw, dh) || !FilterStep::RectInside(src, sx, sy, sw, sh)) return;
    const bool left = !src.WrapX() && FilterUniformLine(src, sx, sy, 0, 1, sh);
    const bool right = !src.WrapX() && FilterUniformLine(src, sx + sw - 1, sy, 0, 1, sh);
    const bool top = !src.WrapY() && FilterUniformLine(src, sx, sy, 1, 0, sw);
    const bool bottom = !src.WrapY() && FilterUniformLine(src, sx, sy + sh - 1, 1, 0, sw);
    if (scale_ == 0.0f) {
        Filters::Bartlett().Apply(dst, dx, dy, dw, dh, src, sx, sy, sw, sh);
    } else {
        Filters::Box().Apply(dst, dx, dy, dw, dh, src, sx, sy, sw, sh);
    }
    Filter_None& none = Filters::None();
    // The edges are drawn after the resampling, which would otherwise cover them. Each reads a
    // source strip one pixel wide, so no inner colour mixes in. Top and bottom come last and
    // decide the corners they share.
    if (left) none.Apply(dst, dx, dy, 1, dh, src, sx, sy, 1, sh);
    if (right) none.Apply(dst, dx + dw - 1, dy, 1, dh, src, sx + sw - 1, sy, 1, sh);
    if (top) none.Apply(dst, dx, dy, dw, 1, src, sx, sy, sw, 1);
    if (bottom) none.Apply(dst, dx, dy + dh - 1, dw, 1, src, sx, sy + sh - 1, sw, 1);
}

void Filter_DXTn::Apply(Image& dst, i32 dx, i32 dy, i32 dw, i32 dh, Image& src, i32 sx, i32 sy, i32 sw, i32 sh) {
    auto* from = dynamic_cast<Image_DXTn*>(&src);
    auto* to = dynamic_cast<Image_DXTn*>(&dst);
    // The casts give null for an image that is not DXT, so such a pair takes the pixel route too.
    if (!from || !to || !from->BlocksReady() || from->DxtType() != 1 ||
        (to->DxtType() != 1 && to->DxtType() != 5) || from->Width() != to->Width() ||
        from->Height() != to->Height()) {
        Filters::None().Apply(dst, dx, dy, dw, dh, src, sx, sy, sw, sh);
        return;
    }
    // Settles pending pixel writes first. Otherwise the ready flag would stay clear, and a later
    // Canvas call would encode the old work canvas over the blocks copied below.
    if (!to->BlocksReady()) to->Compress();
    // Rounds up to whole blocks: a width of 5 gives 4 / 4 + 1 = 2.
    const u32 rows = u32((from->Height() - 1) / 4 + 1), blocks = u32((from->Width() - 1) / 4 + 1);
    for (u32 row = 0; row < rows; ++row) {
        const u8* in = from->Blocks() + size_t(row) * size_t(from->Stride());
        u8* out = to->Blocks() + size_t(row) * size_t(to->Stride());
        if (to->DxtType() == 1) {
            std::memcpy(out, in, size_t(blocks) * 8);
        } else {
            DXT::ConvertDXT1ToDXT5(in, out, blocks);
        }
    }
}

namespace Filters {

Filter_Box& Box() {
    static Filter_Box box(1);
    return box;
}

Filter_Gauss& Gauss() {
    // Image::Blit copies through this instance, so a new parameter or radius changes the result of
    // that copy too.
    static Filter_Gauss gauss(5.0f, 2);
    return gauss;
}

Filter_Bartlett& Bartlett() {
    static Filter_Bartlett bartlett(2.0f);
    return bartlett;
}

Filter_Clamped& Clamped() {
    static Filter_Clamped clamped(0.0f);
    return clamped;
}

Filter_None& None() {
    static Filter_None none;
    return none;
}

Filter_DXTn& Dxtn() {
    static Filter_DXTn dxtn;
    return dxtn;
}

}  // namespace Filters
