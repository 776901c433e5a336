// The textured 2D shapes of the mini-games: a corner record of the 32-byte
// dynamic vertex format (position, colour, two texture pairs) and a quad
// of four such corners added to the pending dynamic primitives. The
// full-screen picture effects draw with them too.
#pragma once

#include "core/types.h"

namespace CupidGame {

// One corner as the device reads it: the colour bytes in the order blue,
// green, red, alpha, then two texture pairs.
struct ShapeCorner {
    f32 x, y, z;
    u8 blue, green, red, alpha;
    f32 u0, v0, u1, v1;
};
static_assert(sizeof(ShapeCorner) == 32, "a corner is one vertex of the two-pair format");

// Fills one corner record; the four last values go in as given.
void ShapeInit(ShapeCorner* corner, f32 x, f32 y, f32 z, u8 red, u8 green, u8 blue, u8 alpha, f32 u0, f32 v0,
               f32 u1, f32 v1);
// Adds the quad a, b, c, d as the triangles (a, b, c) and (a, c, d); false
// (nothing added) when the dynamic rings cannot hold it.
bool DrawShape(const ShapeCorner& a, const ShapeCorner& b, const ShapeCorner& c, const ShapeCorner& d);

}  // namespace CupidGame
