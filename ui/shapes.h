// Rectangles (plain, two-colour bands with slanted ends, clipped) and thick
// polylines, drawn untextured in 2D mode 1.
//
// Slant flags, with s = height / 1.8188144: left end 1 (top-left corner
// right by s), 2 (bottom-left left by s), 4 (both by s/2); right end 8
// (bottom-right left by s), 16 (top-right right by s), 32 (both by s/2).
// The first match of each end wins.
#pragma once

#include "core/types.h"
#include "ui/colour.h"

namespace UiRect {

constexpr f32 kSlantRatio = 1.8188144f;

// The four corners after the slant flags: top-left, top-right,
// bottom-right, bottom-left.
void SlantedCorners(const Vec2& topLeft, const Vec2& bottomRight, u32 flags, Vec2 corners[4]);

void Draw(const Vec2& topLeft, const Vec2& bottomRight, const Colour& colour, u32 flags);
// Any four corners in order round the quad, in one colour.
void DrawQuad(const Vec2 corners[4], const Colour& colour);
// Colour A from the left end to the fraction split of the width, then a
// gradient from A to B up to the right end.
void DrawEx(const Vec2& topLeft, const Vec2& bottomRight, const Colour& a, const Colour& b, f32 split, u32 flags);
void DrawClipped(const Vec2& topLeft, const Vec2& bottomRight, const Vec2& clipMin, const Vec2& clipMax,
                 const Colour& colour, u32 flags);
// Clipped first; the new ends take the colours the unclipped band had there.
void DrawExClipped(const Vec2& topLeft, const Vec2& bottomRight, const Vec2& clipMin, const Vec2& clipMax,
                   const Colour& a, const Colour& b, f32 split, u32 flags);
// The whole 4:3 screen washed in a colour by its alpha (a fade, a whiteout):
// blended, unculled and without depth whatever the draws before it left
// set, and their render flags put back after it.
void WashScreen(const Colour& colour);

}  // namespace UiRect

namespace UiLine {

// A strip of the given half thickness along the points; flag 1 closes it.
void DrawStrip(const Vec2* points, u32 count, f32 thickness, const Colour& colour, u32 flags);
// A centre strip in colour A with soft sides fading to B (below the line's
// normal) and C (above it).
void DrawFeathered(const Vec2* points, u32 count, f32 halfWidth, f32 feather, const Colour& a, const Colour& b,
                   const Colour& c, u32 flags);

}  // namespace UiLine
