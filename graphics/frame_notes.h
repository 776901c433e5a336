// What a frame drew for a person to read, noted while it is drawn so that a
// grabbed picture can be checked against it: each line of text with its
// colour, and each window or bar it was drawn in, as pixel rectangles of
// the back buffer. Only when VELKOR_GRAB_NOTES is set (a test's switch): the
// notes of the frame a script grabs are written beside its PNG file, with
// ".txt" in place of ".png", one note a line:
//   text X0 Y0 X1 Y1 R G B A SHADOW "TEXT"
//   box KIND X0 Y0 X1 Y1
// (A the text's alpha with every fade applied; SHADOW 1 when a dark shadow
// is drawn under it; KIND names the box: "window", "topbar" and the like).
#pragma once

#include <string>

#include "core/types.h"

namespace FrameNotes {

// Whether notes are taken (read once).
bool On();
// Forgets the notes of the frame before (each frame's start).
void Clear();
// A rectangle in the units of the current 2D camera (the transforms and the
// viewport in force) as back-buffer pixels; false when it is not on screen.
// (x0, y0) is the top left corner, (x1, y1) the bottom right.
bool ToPixels(f32 x0, f32 y0, f32 x1, f32 y1, i32 out[4]);
void AddText(f32 x0, f32 y0, f32 x1, f32 y1, const u8 rgba[4], bool shadow, const char* text, size_t length);
void AddBox(const char* kind, f32 x0, f32 y0, f32 x1, f32 y1);
// The notes as the file holds them.
std::string Text();
// While notes are taken, writes them beside a grabbed picture (its path
// with ".txt" in place of ".png"); nothing otherwise.
void WriteBeside(const std::string& png);

}  // namespace FrameNotes
