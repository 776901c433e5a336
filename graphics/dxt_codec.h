// The DXT block codec: one 4x4 block at a time between a canvas of u32
// pixels (bytes red, green, blue, alpha; rows pitch bytes apart) and the
// standard block layouts: an 8-byte colour block (two 5:6:5 end points, then
// 2-bit indices, row 0 first, the first pixel of a row lowest), preceded for
// DXT3 by 8 bytes of 4-bit alpha and for DXT5 by an interpolated-alpha block.
// Alpha mode: 0 DXT1, 1 explicit alpha (DXT2/3), 2 interpolated alpha (DXT4/5).
#pragma once

#include "core/types.h"

namespace DXT {

//
// The encoder is one for every use (textures the tools write and liveries
// the game builds while it runs): a block of one colour takes the end points
// whose blend meets it exactly; any other takes its two colours lying
// farthest apart along the direction it spreads along (its covariance's row
// of the largest spread), refined by least squares on the chosen indices
// while that lowers the error, each pixel taking its nearest entry along the
// palette's line. In DXT1 a pixel of alpha below 128 makes the block a
// three-colour one with that pixel transparent (index 3). The same blocks
// with or without optimisation, and without SSE2.
void EncodeBlock(const u32* pixels, u32 pitch, u8* out, i32 alphaMode);
void EncodeColourBlock(const u32* pixels, u32 pitch, u8* out, i32 alphaMode);
// The interpolated alpha block: the range of the values other than 0 and
// 255, in the six-value mode when the block has either, each value taking
// its nearest entry.
void EncodeAlphaBlock(const u32* pixels, u32 pitch, u8* out);
void AlphaPalette(u32 a0, u32 a1, u8 out[8]);
// Decodes as the hardware does: end points widened by repeating their high
// bits, blends truncated.
void DecodeBlock(u32* pixels, u32 pitch, const u8* block, i32 alphaMode);
// Converts count DXT1 blocks to DXT5 blocks (16 bytes each).
void ConvertDXT1ToDXT5(const u8* dxt1, u8* dxt5, u32 count);

}  // namespace DXT
