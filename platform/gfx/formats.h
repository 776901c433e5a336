// Sizes and names of the pixel formats: bytes a pixel or block, pitch of a
// row, bytes of a mip level. DXT levels are laid out in rows of 4x4 blocks,
// so their pitch is the size of one block row.
#pragma once

#include "platform/gfx/d3d_types.h"

namespace Gfx {

struct FormatInfo {
    bool known = false;        // a format the layer can hold
    u32 blockBytes = 0;        // bytes of one pixel, or of one block
    u32 blockWidth = 1;        // pixels across one block (4 for DXT)
    u32 blockHeight = 1;       // pixels down one block
    bool depth = false;        // a depth-stencil format
    u32 stencilBits = 0;       // stencil bits of a depth-stencil format
    bool alpha = false;        // the colour format carries alpha
};

FormatInfo DescribeFormat(D3DFORMAT format);
// Name of a format, such as "A8R8G8B8" or "DXT1"; "0x%X" text for others.
const char* FormatName(D3DFORMAT format);
// Bytes of one row (or one block row) of a level of the given width.
u32 RowPitch(D3DFORMAT format, u32 width);
// Rows (or block rows) of a level of the given height.
u32 RowCount(D3DFORMAT format, u32 height);
// Bytes of a whole level.
u64 LevelBytes(D3DFORMAT format, u32 width, u32 height);
// Size of mip level `level` of a dimension (never below 1).
u32 MipSize(u32 size, u32 level);
// Levels of a full mip chain down to 1x1.
u32 FullMipCount(u32 width, u32 height);

}  // namespace Gfx
