// How the filters walk a source while they fill a destination: the source
// position advances by an error accumulator rather than by a division per
// pixel. Per destination position the accumulator grows by the source size
// and, while it is at least the destination size, the source position moves
// on by one and the accumulator falls by the destination size; the first
// destination position maps to the source start.
#pragma once

#include "core/types.h"
#include "graphics/image.h"

namespace FilterStep {

template <typename Fn>
void Axis(i32 start, i32 sourceSize, i32 destSize, Fn&& each) {
    i32 at = start, accumulator = 0;
    for (i32 i = 0; i < destSize; ++i) {
        each(i, at);
        accumulator += sourceSize;
        while (accumulator >= destSize && destSize > 0) {
            ++at;
            accumulator -= destSize;
        }
    }
}

// True when the rectangle is non-empty and lies inside the image.
inline bool RectInside(const Image& image, i32 x, i32 y, i32 w, i32 h) {
    return w > 0 && h > 0 && x >= 0 && y >= 0 && x <= image.Width() - w && y <= image.Height() - h;
}

}  // namespace FilterStep
