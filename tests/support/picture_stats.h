// Region statistics of pictures the programs write: the share of strongly
// coloured pixels (paint) in a region, the share passing any test in a
// region of the screen's own coordinates, and the mean difference of two
// pictures of one size.
#pragma once

#include <algorithm>
#include <cstdlib>

#include "tests/support/png_file.h"

namespace TestSupport {

// The share of a region's pixels (fractions of the width and height) in
// strong colours other than grass green and sky blue: bikes' paint.
inline double PaintShare(const PngPicture& p, double x0, double x1, double y0, double y1) {
    u32 n = 0, paint = 0;
    for (u32 y = u32(y0 * p.height); y < u32(y1 * p.height); ++y) {
        for (u32 x = u32(x0 * p.width); x < u32(x1 * p.width); ++x) {
            const u8* c = p.At(x, y);
            const int r = c[0], g = c[1], b = c[2];
            const int hi = std::max(r, std::max(g, b)), lo = std::min(r, std::min(g, b));
            const bool grass = g > r && g > b, sky = b > r + 40 && b > g;
            ++n;
            if (hi - lo > 100 && !grass && !sky) ++paint;
        }
    }
    return n ? double(paint) / n : 0.0;
}

// The share of a rectangle in the screens' coordinates (x 0..1, y
// 0..0.75) whose pixels pass test(const u8* rgba).
template <typename Test>
float ScreenShare(const PngPicture& p, float x0, float y0, float x1, float y1, Test test) {
    u32 hit = 0, all = 0;
    for (u32 y = u32(y0 / 0.75f * float(p.height)); y < u32(y1 / 0.75f * float(p.height)) && y < p.height; ++y) {
        for (u32 x = u32(x0 * float(p.width)); x < u32(x1 * float(p.width)) && x < p.width; ++x) {
            hit += test(p.At(x, y)) ? 1 : 0;
            ++all;
        }
    }
    return all ? float(hit) / float(all) : 0.0f;
}

// The mean absolute difference per channel; 255 for pictures of
// different sizes.
inline double MeanDifference(const PngPicture& a, const PngPicture& b) {
    if (a.rgba.size() != b.rgba.size() || a.rgba.empty()) return 255.0;
    double sum = 0;
    for (size_t i = 0; i < a.rgba.size(); ++i) sum += std::abs(int(a.rgba[i]) - int(b.rgba[i]));
    return sum / double(a.rgba.size());
}

}  // namespace TestSupport
