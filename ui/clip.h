// Clipping of rectangles (and their texture coordinates) to a clip
// rectangle. Only the clip edges that lie inside the visible screen are
// applied, so a clip rectangle covering the screen clips nothing. A
// rectangle outside an applied edge, or touching it from outside, is
// clipped away (false).
#pragma once

#include "ui/colour.h"

namespace UiClip {

bool Rect(Vec2& min, Vec2& max, const Vec2& clipMin, const Vec2& clipMax);
bool TexturedRect(Vec2& min, Vec2& max, Vec2& uvMin, Vec2& uvMax, const Vec2& clipMin, const Vec2& clipMax);

}  // namespace UiClip
