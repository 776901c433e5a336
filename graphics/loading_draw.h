// The drawing of the loading screen: a black screen, the localised loading
// text and the turning logo.
#pragma once

#include "core/types.h"

namespace LoadingDraw {
// A 2D view of 640 by 480 units, cleared to black, with an opaque black quad
// from x -640 to 1280 (wide screens stay black).
void Background();
// The loading text, centred, at the given alpha (0..1).
void Text(f32 alpha);
// The logo-wipe mesh, lit, 16 units in front of the camera, turned by angle
// (radians) and scaled.
void Logo(f32 angle, f32 scale);
}  // namespace LoadingDraw
