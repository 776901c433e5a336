// A minimal PNG writer for the graphics demo and the image tests: 8-bit RGBA, stored (not
// compressed) deflate blocks, so it needs no compression library.
#pragma once

#include "platform/types.h"

#include <string>
#include <vector>

namespace Gfx {

// rgba: width * height * 4 bytes, rows from the top. False when the file cannot be written.
bool WritePng(const std::string& path, u32 width, u32 height, const std::vector<u8>& rgba);

}  // namespace Gfx
