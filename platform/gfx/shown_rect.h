// Where a presented frame lands in a window of another size: the whole
// window, or, for a picture of a given shape (width over height), the
// largest rectangle of that shape in the window's middle, black bars
// beside or above and below it.
#pragma once

#include <cmath>

namespace Gfx {

struct ShownRect {
    int x = 0, y = 0, width = 0, height = 0;  // from the window's top left, in pixels

    bool Whole(int windowWidth, int windowHeight) const {
        return x == 0 && y == 0 && width == windowWidth && height == windowHeight;
    }
};

// aspect 0 (or less) fills the window; a window already of the shape, to
// within a pixel, is filled too.
inline ShownRect ShownRectFor(int windowWidth, int windowHeight, float aspect) {
    ShownRect r{0, 0, windowWidth, windowHeight};
    if (!(aspect > 0.0f) || windowWidth <= 0 || windowHeight <= 0) return r;
    const float wide = float(windowHeight) * aspect;
    if (wide < float(windowWidth) - 1.0f) {
        r.width = int(std::lround(wide));
        r.x = (windowWidth - r.width) / 2;
    } else if (wide > float(windowWidth) + 1.0f) {
        r.height = int(std::lround(float(windowWidth) / aspect));
        r.y = (windowHeight - r.height) / 2;
    }
    return r;
}

}  // namespace Gfx
