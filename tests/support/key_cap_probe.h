// Key caps in a grabbed picture: the keyboard's keys that prompts and
// texts show in place of a pad's buttons have a light grey face (a pad's
// button glyphs are drawn at half brightness or as a thin round rim, the
// words beside them in white).
#pragma once

#include <algorithm>

#include "tests/support/png_file.h"

namespace TestSupport {

// Whether a pixel is a cap's face.
inline bool CapFace(const u8* c) {
    return c[0] >= 218 && c[0] <= 240 && c[1] >= 218 && c[1] <= 240 && c[2] >= 218 && c[2] <= 240;
}

// The key caps in a part of the picture (screen units, x 0..1, y 0..0.75;
// by default the band of the prompt lines, the screen's at the bottom or a
// question's inside its window): runs of at least eight face pixels,
// counted on the row holding the most.
inline i32 KeyCaps(const PngPicture& p, f32 x0 = 0.0f, f32 x1 = 1.0f, f32 y0 = 0.25f, f32 y1 = 0.71f) {
    i32 best = 0;
    const u32 left = u32(x0 * f32(p.width)), right = std::min(p.width, u32(x1 * f32(p.width)));
    for (u32 y = u32(y0 / 0.75f * f32(p.height)); y < std::min(p.height, u32(y1 / 0.75f * f32(p.height))); ++y) {
        i32 caps = 0, run = 0;
        for (u32 x = left; x <= right; ++x) {
            if (x < right && CapFace(p.At(x, y))) {
                ++run;
            } else {
                caps += run >= 8;
                run = 0;
            }
        }
        best = std::max(best, caps);
    }
    return best;
}

// The rows of a part of the picture that cross a cap's face: a cap's face
// fills a dozen rows, a pad button's round rim only touches two.
inline i32 CapFaceRows(const PngPicture& p, f32 x0, f32 x1, f32 y0, f32 y1) {
    i32 rows = 0;
    for (u32 y = u32(y0 / 0.75f * f32(p.height)); y < u32(y1 / 0.75f * f32(p.height)); ++y) {
        rows += KeyCaps(p, x0, x1, f32(y) * 0.75f / f32(p.height), f32(y + 1) * 0.75f / f32(p.height)) > 0 ? 1 : 0;
    }
    return rows;
}

}  // namespace TestSupport
