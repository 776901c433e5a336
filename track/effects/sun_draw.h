// Small drawing helpers the sun's effects share: screen-aligned fans and
// quads through the dynamic vertex rings, colours packed as the device
// takes them, and the fade colour of a view.
#pragma once

#include "core/maths/vec3.h"
#include "core/types.h"

namespace SunDraw {

// 0xAARRGGBB from channels, each clamped to 0..255.
u32 Pack(i32 r, i32 g, i32 b, i32 a);
// A view's colour scale times (255 - its fade level) / 255.
void FadeColour(i32 viewIndex, f32 out[3]);
// One triangle of format 0 (position and colour) or format 1 (with u, v).
void Triangle(const Vec3 (&p)[3], const u32 (&colour)[3]);
void TexturedTriangle(const Vec3 (&p)[3], const u32 (&colour)[3], const f32 (&uv)[3][2]);
// One quad of format 0 (indices 0 1 2, 0 2 3).
void Quad(const Vec3 (&p)[4], u32 colour);

}  // namespace SunDraw
