// Writing one level of a livery texture from its source level, block by
// block: a block no glyph touches goes straight from the source's end points
// and indices into DXT1 or DXT5 (its end points converted, its indices
// remapped, nothing decoded); a block under a glyph is decoded, the glyphs
// are drawn over it and it is stored in the texture's format (the DXT
// formats through the fast block encoder).
#pragma once

#include "racers/livery/livery_colour.h"
#include "racers/livery/livery_layout.h"

namespace Livery {

// Pixels are u32 with the bytes red, green, blue, alpha (the DXT codec's).
u32 Pack(const Colour& c);

// The DXT1 (8 bytes) or DXT5 (16 bytes) block of a source block whose end
// points are c0 and c1; fourColour from the source block.
void DirectDxt1(const Colour& c0, const Colour& c1, bool fourColour, u32 indices, u8* out);
void DirectDxt5(const Colour& c0, const Colour& c1, bool fourColour, u32 indices, u8* out);
// The 16 texels of a source block.
void DecodeSourceBlock(const Colour& c0, const Colour& c1, bool fourColour, u32 indices, u32 texels[16]);
// Draws the glyph's codes over the block at (blockX, blockY) of the level,
// glyph level `level`, with fill colour a and outline colour c.
void DrawGlyph(const GlyphPlacement& glyph, i32 level, i32 blockX, i32 blockY, const Colour& a, const Colour& c,
               u32 texels[16]);
// Stores decoded texels in a texture format (graphics/texture_settings.h):
// columns x rows of the block (at most 4 x 4) at out, rows pitch bytes
// apart (a DXT block at out, whatever the size).
void StoreDecoded(const u32 texels[16], u32 format, i32 columns, i32 rows, u8* out, i32 pitch);

struct LevelTarget {
    u8* bits = nullptr;
    i32 pitch = 0;  // bytes from one row of blocks (DXT) or texels to the next
    u32 format = 0;
};

// Writes level `level` of a texture of width x height (at level 0) from the
// source level's blocks, with the laid-out glyphs of that level.
void WriteLevel(const u8* sourceLevel, i32 width, i32 height, i32 level, const ColourParams params[3], const Colour& fill,
                const Colour& outline, const Layout& layout, const LevelTarget& target);

}  // namespace Livery
