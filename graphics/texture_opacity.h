// Whether every texel of a texture is fully opaque (alpha at its maximum in
// every level), read from its locked levels. Drawing code drops an alpha
// test that could discard nothing: a fragment program that may discard
// keeps the software rasteriser from testing depth before it shades.
#pragma once

#include "core/types.h"
#include "platform/gfx/device.h"

namespace TextureOpacity {

// Whether the texels in data (rows of a level of format, pitch bytes apart)
// all have full alpha; false for a format this does not read.
bool LevelOpaque(D3DFORMAT format, const u8* data, u32 pitch, u32 width, u32 height);

// Every level of a 2D texture; false for cube maps, palettes and formats
// this does not read, and when a level does not lock.
bool Opaque(IDirect3DBaseTexture9* texture);

}  // namespace TextureOpacity
