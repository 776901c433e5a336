// Flat-coloured primitives of the 2D mini-games, in whole pixels of the
// current camera (z 0, alpha 255). Each call adds to the pending dynamic
// primitives; the caller flushes them (or a text line does).
#pragma once

#include "core/types.h"

namespace MiniGame {

void FillTriangle(i32 x0, i32 y0, i32 x1, i32 y1, i32 x2, i32 y2, u8 red, u8 green, u8 blue);
void DrawLine(i32 x0, i32 y0, i32 x1, i32 y1, u8 red, u8 green, u8 blue);
// 64 triangles around (x, y) whose rim points are truncated to whole pixels.
void FillDisc(i32 x, i32 y, i32 radius, u8 red, u8 green, u8 blue);
// The rim point k (0..64) of FillDisc.
void DiscRimPoint(i32 x, i32 y, i32 radius, i32 k, i32* outX, i32* outY);
// Text centred on x with its top at y (pixels of a 640 x 480 view); the
// pending primitives are drawn first and the plain state is selected after.
void DrawTextLine(const char* text, i32 x, i32 y, u8 red, u8 green, u8 blue);
// The same, starting at x.
void DrawTextLeft(const char* text, i32 x, i32 y, u8 red, u8 green, u8 blue);
// The 640 x 480 pixel camera, y down, with untextured blended drawing.
void BeginPixelView();
// Draws what is pending.
void Flush();

}  // namespace MiniGame
