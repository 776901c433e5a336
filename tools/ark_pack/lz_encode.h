// Our encoders for the archive's packed blocks: a u32 unpacked size, then
// LZSS (method 1) or LZSS with adaptive Huffman coding (method 2) data that
// the game's decoders read. Matches are found with hash chains over the
// window; the zero-filled window before the data counts as history.
#pragma once

#include <cstddef>
#include <vector>

#include "core/types.h"

namespace ArkPack {

// The packed block of data with method (0 stored: the bytes themselves).
// Inputs must be smaller than 4 GB.
std::vector<u8> Pack(u32 method, const u8* data, size_t size);
std::vector<u8> PackLzss(const u8* data, size_t size);
std::vector<u8> PackLzhuf(const u8* data, size_t size);

}  // namespace ArkPack
