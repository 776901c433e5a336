// The per-frame list of render views (viewports), laid out afresh every frame
// by the race cameras and read by the frame renderer.
#pragma once

#include "core/types.h"

struct RenderView {
    // Fractions of the screen; the default view is (0, 0, 1, 1).
    f32 x, y, w, h;
    // Colour scale, 1 by default.
    f32 r, g, b;
    // Filled by the race views and the frame renderer.
    u32 words[4];

    static constexpr i32 kCapacity = 4;

    static void Reset();
    // Appends a default view; null when the list is full (four views).
    static RenderView* Add();
    static void ScaleColours(f32 r, f32 g, f32 b);
    // The frame renderer's iterator: an empty list first gets one default
    // view; after the last view the list empties itself and null is returned.
    static RenderView* Next();
    static RenderView* Get(i32 index);
    static i32 Count();
};
