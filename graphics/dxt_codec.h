// The DXT block codec: one 4x4 block at a time between a canvas of u32
// pixels (bytes red, green, blue, alpha; rows pitch bytes apart) and the
// standard block layouts: an 8-byte colour block (two 5:6:5 end points, then
// 2-bit indices, row 0 first, the first pixel of a row lowest), preceded for
// DXT3 by 8 bytes of 4-bit alpha and for DXT5 by an interpolated-alpha block.
// Alpha mode: 0 DXT1, 1 explicit alpha (DXT2/3), 2 interpolated alpha (DXT4/5).
#pragma once

#include "core/types.h"

namespace DXT {

void EncodeBlock(const u32* pixels, u32 pitch, u8* out, i32 alphaMode);
void EncodeColourBlock(const u32* pixels, u32 pitch, u8* out, i32 alphaMode);
// The error of encoding the block with colours a and b as end points, or
// limit once the running error passes it; writes the block when it finishes.
u32 TryEndPoints(const u32* pixels, u32 pitch, u32 a, u32 b, bool transparent, u8* out, u32 limit);
void EncodeAlphaBlock(const u32* pixels, u32 pitch, u8* out);
void AlphaPalette(u32 a0, u32 a1, u8 out[8]);
void DecodeBlock(u32* pixels, u32 pitch, const u8* block, i32 alphaMode);
// Converts count DXT1 blocks to DXT5 blocks (16 bytes each).
void ConvertDXT1ToDXT5(const u8* dxt1, u8* dxt5, u32 count);

}  // namespace DXT
