// One textured quad of the dynamic primitives: four 24-byte vertices
// (position, colour, one texture pair) as the two triangles 0-1-2 and
// 0-2-3. The grid characters' sprites and the full-screen picture effects
// draw with it.
#pragma once

#include "core/types.h"

struct PosColour {
    f32 x, y, z;
    u8 blue, green, red, alpha;
    f32 u, v;

    // Position, colour (alpha 255) and texture pair.
    void Set(f32 px, f32 py, f32 pz, u8 r, u8 g, u8 b, f32 tu, f32 tv) {
        x = px;
        y = py;
        z = pz;
        red = r;
        green = g;
        blue = b;
        alpha = 255;
        u = tu;
        v = tv;
    }
};
static_assert(sizeof(PosColour) == 24, "one vertex of the one-pair format");

// Adds the quad to the pending textured batch; false when the rings could
// not hold it.
bool DrawTexturedQuad(const PosColour (&corners)[4]);
