/*
 * Fills corner records and copies four of them, with six indices, into space reserved in the
 * dynamic vertex rings, writing nothing if the reservation fails.
 */
#include "ui/textured_shapes.h"

#include <cstring>

#include "graphics/dynamic_vertices.h"

namespace CupidGame {

namespace {
constexpr u32 kShapeFormat = 2;  // position, colour and two texture pairs
}

void ShapeInit(ShapeCorner* corner, f32 x, f32 y, f32 z, u8 red, u8 green, u8 blue, u8 alpha, f32 u0, f32 v0,
               f32 u1, f32 v1) {
    corner->x = x;
    corner->y = y;
    corner->z = z;
    corner->blue = blue;
    corner->green = green;
    corner->red = red;
    corner->alpha = alpha;
    corner->u0 = u0;
    corner->v0 = v0;
    corner->u1 = u1;
    corner->v1 = v1;
}

bool DrawShape(const ShapeCorner& a, const ShapeCorner& b, const ShapeCorner& c, const ShapeCorner& d) {
    u16* indices = nullptr;
    u32 first = 0;
    auto* v = static_cast<u8*>(Render::LockDynamicVertices(Render::kTriangles, kShapeFormat, 4, 6, &indices, &first));
    if (!v) return false;
    const ShapeCorner* corners[4] = {&a, &b, &c, &d};
    for (u32 k = 0; k < 4; ++k) std::memcpy(v + k * sizeof(ShapeCorner), corners[k], sizeof(ShapeCorner));
    // Indices count from the first reserved vertex, not from 0: with first at 8 the triangles are
    // 8, 9, 10 and 8, 10, 11, sharing the diagonal from a to c.
    const u16 quad[6] = {u16(first), u16(first + 1), u16(first + 2), u16(first), u16(first + 2), u16(first + 3)};
    std::memcpy(indices, quad, sizeof quad);
    return true;
}

}  // namespace CupidGame
