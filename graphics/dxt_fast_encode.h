// A fast DXT colour encoder for blocks written while the game runs (the
// livery painter's blocks under glyphs, the logo copy-back): the end points
// are the extremes of the block's colours projected on their principal axis
// (a range fit), each pixel taking the palette colour nearest its own
// projection. It is much cheaper than the pair search of
// DXT::EncodeColourBlock, which texture loading keeps for its quality.
// Pixels and layouts as in graphics/dxt_codec.h.
#pragma once

#include "core/types.h"

namespace DXT {

// The colour block (8 bytes). Alpha mode 0 (DXT1): a block with a pixel of
// alpha below 128 becomes a three-colour block whose index 3 is transparent;
// any other mode always gives a four-colour block.
void EncodeColourBlockFast(const u32* pixels, u32 pitch, u8* out, i32 alphaMode);
// DXT1 (8 bytes) or, with alpha mode 2, DXT5 (the interpolated-alpha block
// then the colour block, 16 bytes).
void EncodeBlockFast(const u32* pixels, u32 pitch, u8* out, i32 alphaMode);

}  // namespace DXT
