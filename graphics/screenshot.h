// Screenshots "exe|vk%03d.tga": 24-bit uncompressed TGA files in the program
// folder, numbered on from the last one, never overwriting a file. A grab
// can instead be asked to write a PNG at a path of its own (scripted play's
// "grab NAME").
#pragma once

#include <string>
#include <vector>

#include "core/types.h"

namespace Render {

// Reads the front buffer and writes the next screenshot file, or the PNG
// the next grab was asked for.
void SaveScreenshot();

}  // namespace Render

namespace Screenshot {

// The number of the last screenshot written this run (0 at the start).
extern i32 counter;

// The TGA bytes of a picture given as 32-bit pixels (blue, green, red, x in
// memory order) with a row pitch in bytes: an 18-byte header, then the rows
// bottom first, three bytes a pixel.
std::vector<u8> EncodeTga(const u8* pixels, i32 pitch, i32 width, i32 height);
// The path of the next free number after the counter: the file
// "exe|vk001.tga" as "exe(noassert)|vk001.tga". Advances the counter.
std::string NextFileName();

// The next grab writes its frame as a PNG at path (relative to the working
// folder; a file there is replaced) instead of the next numbered TGA; then
// done is told the path and whether the file was written. Asked again
// before that grab, the frame goes to every path asked for, each told.
using GrabDone = void (*)(const char* path, bool written);
void GrabNextAsPng(const std::string& path, GrabDone done);
// RGBA bytes, rows from the top, of 32-bit pixels (blue, green, red, x in
// memory order) with a row pitch in bytes; alpha is opaque.
std::vector<u8> ToRgba(const u8* pixels, i32 pitch, i32 width, i32 height);

}  // namespace Screenshot
