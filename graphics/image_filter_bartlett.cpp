// Reduction by repeated 2:1 passes. A reduction by 2^k in an axis is k
// passes: both axes halve together while each still has two passes to go,
// then the one axis alone, each pass into a new 32-bit image; the last pass
// writes the destination. Output positions map to the source by the filters'
// accumulator, so an exact halving reads the pixels around 2i.
#include "graphics/filter_stepping.h"
#include "graphics/image.h"
#include "graphics/image_filter.h"

namespace image_filter_bartlett {

// The weights of one pass: c along a halved axis for the centre, c2 for the
// centre of a two-axis pass, 1 for the rest.
struct PassWeights {
    i32 centre;
    i32 centreSquared;
};

// Fills the destination rectangle from the source rectangle with the 3-tap
// kernel along the axes that halve (alongX, alongY); an axis that does not
// halve is stepped alone.
void Pass(Image& dst, i32 dx, i32 dy, i32 dw, i32 dh, Image& src, i32 sx, i32 sy, i32 sw, i32 sh, bool alongX,
          bool alongY, const PassWeights& weights) {
    const i32 reachX = alongX ? 1 : 0, reachY = alongY ? 1 : 0;
    const i32 c = weights.centre, c2 = weights.centreSquared;
    const i32 divisor = alongX && alongY ? c2 + 4 * c + 4 : c + 2;
    FilterStep::Axis(sy, sh, dh, [&](i32 row, i32 cy) {
        FilterStep::Axis(sx, sw, dw, [&](i32 column, i32 cx) {
            i32 sum[4] = {0, 0, 0, 0};
            for (i32 v = -reachY; v <= reachY; ++v) {
                for (i32 u = -reachX; u <= reachX; ++u) {
                    i32 w = 1;
                    if (alongX && alongY) {
                        w = u == 0 && v == 0 ? c2 : (u == 0 || v == 0 ? c : 1);
                    } else if (u == 0 && v == 0) {
                        w = c;
                    }
                    u8 channel[4];
                    src.Unpack(channel, src.GetPixelWrapped(cx + u, cy + v));
                    for (int k = 0; k < 4; ++k) sum[k] += i32(channel[k]) * w;
                }
            }
            i32 out[4];
            for (int k = 0; k < 4; ++k) {
                out[k] = divisor > 0 ? sum[k] / divisor : 0;
                if (out[k] > 255) out[k] = 255;
            }
            dst.SetPixel(dx + column, dy + row, dst.PackColour(out[0], out[1], out[2], out[3]));
        });
    });
}

// The number of halvings that bring size down to target: the smallest k
// with target << k >= size.
i32 Halvings(i32 target, i32 size) {
    i32 k = 0;
    while ((i64(target) << k) < i64(size)) ++k;
    return k;
}

}  // namespace image_filter_bartlett

void Filter_Bartlett::Apply(Image& dst, i32 dx, i32 dy, i32 dw, i32 dh, Image& src, i32 sx, i32 sy, i32 sw,
                            i32 sh) {
    using namespace image_filter_bartlett;
    if (!FilterStep::RectInside(dst, dx, dy, dw, dh) || src.Width() < 1 || src.Height() < 1 || sw < 1 || sh < 1) {
        return;
    }
    if (dw == sw && dh == sh) {
        Filters::None().Apply(dst, dx, dy, dw, dh, src, sx, sy, sw, sh);
        return;
    }
    const PassWeights weights{i32(centre_ + 0.5f), i32(centre_ * centre_ + 0.5f)};
    i32 kx = Halvings(dw, sw), ky = Halvings(dh, sh);
    Image* from = &src;
    Image* made = nullptr;
    i32 fx = sx, fy = sy, fw = sw, fh = sh;
    // Halves the current source into a new image, which becomes the source.
    auto halve = [&](bool inX, bool inY) {
        const i32 w = inX ? fw / 2 : fw, h = inY ? fh / 2 : fh;
        Image* next = Image::CreateForFormat(10);
        if (!next || !next->Create(w, h, 0, nullptr)) {
            delete next;
            return false;
        }
        Pass(*next, 0, 0, w, h, *from, fx, fy, fw, fh, inX, inY, weights);
        delete made;
        made = next;
        from = next;
        fx = fy = 0;
        fw = w;
        fh = h;
        return true;
    };
    // Out of memory for a step: the last pass reads the source as it stands.
    bool ok = true;
    for (; ok && kx >= 2 && ky >= 2; --kx, --ky) ok = halve(true, true);
    for (; ok && kx >= 2; --kx) ok = halve(true, false);
    for (; ok && ky >= 2; --ky) ok = halve(false, true);
    if (kx == 0) {
        Pass(dst, dx, dy, dw, dh, *from, fx, fy, fw, fh, false, true, weights);
    } else if (ky == 0) {
        Pass(dst, dx, dy, dw, dh, *from, fx, fy, fw, fh, true, false, weights);
    } else {
        Pass(dst, dx, dy, dw, dh, *from, fx, fy, fw, fh, true, true, weights);
    }
    delete made;
}
