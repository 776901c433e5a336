// The PNG writer of the drawing tools, the demonstrations and the picture
// tests: 8-bit RGBA, each row filtered by the filter that suits it best and
// the whole deflated by zlib, so that a folder of pictures stays small.
#pragma once

#include "platform/types.h"

#include <string>
#include <vector>

namespace Gfx {

// rgba: width * height * 4 bytes, rows from the top. False for a size of 0,
// pixels that do not fill it, or a file that cannot be written.
bool WritePng(const std::string& path, u32 width, u32 height, const std::vector<u8>& rgba);

}  // namespace Gfx
