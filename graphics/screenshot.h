// Screenshots "exe|vk%03d.tga": 24-bit uncompressed TGA files in the program
// folder, numbered on from the last one, never overwriting a file.
#pragma once

#include <string>
#include <vector>

#include "core/types.h"

namespace Render {

// Reads the front buffer and writes the next screenshot file.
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

}  // namespace Screenshot
