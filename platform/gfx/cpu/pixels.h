// Packing and unpacking of single pixels for the CPU-side clear, present and
// copies: colour formats to and from a colour word, depth-stencil writes.
#pragma once

#include "platform/gfx/d3d_types.h"

namespace Gfx {

// Whether the colour format can be read and written a pixel at a time here.
bool CanPackColour(D3DFORMAT format);
// Reads one pixel as an A8R8G8B8 colour word (formats without alpha read 0xFF).
D3DCOLOR UnpackColour(D3DFORMAT format, const u8* pixel);
// Writes one pixel from an A8R8G8B8 colour word.
void PackColour(D3DFORMAT format, D3DCOLOR colour, u8* pixel);
// A colour word's red, green and blue converted from linear to sRGB (the
// standard curve, rounded to the nearest level); alpha as it is.
D3DCOLOR LinearToSrgb(D3DCOLOR colour);
// Writes the depth and/or stencil part of one depth-stencil pixel.
void PackDepthStencil(D3DFORMAT format, u8* pixel, f32 z, u32 stencil, bool depth, bool writeStencil);

}  // namespace Gfx
