// The ".tex" format: a header (flags u16, type u8, levels u8, width and
// height u16; a float when flags bit 15 is set), a palette for type 4 (a
// count byte, 0 meaning 256, then red, green, blue, alpha entries) and the
// mip levels, level 0 first, each one picture or six cube faces. A level's
// rows are packed from the top; DXT levels are rows of 4x4 blocks. Each next
// level halves width and height, never below 4 for DXT and 1 for the rest.
#pragma once

#include "core/types.h"

class Stream;

namespace TexFile {

// Header flag bits.
constexpr u32 kWrapU = 0x100;
constexpr u32 kWrapV = 0x200;
constexpr u32 kCube = 0x1000;
constexpr u32 kExtra = 0x8000;

// Limits a header must keep.
constexpr u32 kMaxLevels = 16;
constexpr i32 kMaxEdge = 32767;

struct Header {
    i32 flags = 0;  // sign-extended from 16 bits
    u32 type = 0;
    u32 levels = 0;
    i32 width = 0;
    i32 height = 0;
    f32 extra = 0.0f;
};

// Reads and checks the header: type 1..10, levels 1..16, width and height
// 1..32767, a cube map square. A header that ends early or breaks a limit is
// a read error of the stream (the error recorded there); false then.
bool ReadHeader(Stream& stream, Header* header);

// The smallest width and height a level of the type takes.
inline i32 MinEdge(u32 type) { return type == 1 || type == 2 ? 4 : 1; }
// Bytes of one stored level (one face) of the type at width x height: DXT
// levels count whole blocks, so edges below 4 still take one block.
u64 LevelBytes(u32 type, i32 width, i32 height);
// Bytes of one row (DXT: one block row) and the number of rows.
u32 RowBytes(u32 type, i32 width);
u32 RowCount(u32 type, i32 height);
// Palette entries of a count byte.
inline u32 PaletteCount(u8 count) { return count == 0 ? 256 : count; }

}  // namespace TexFile
