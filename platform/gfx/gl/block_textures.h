// Block-compressed (DXT1, DXT5) textures on a CPU rasteriser. Mesa's
// llvmpipe decodes a DXT block for every texel it reads, up to eight times
// a pixel under trilinear filtering: the asphalt, grass and scenery of a
// race frame cost about a fifth more than the same texels held as bytes.
// There the backend sends each level to GL compressed into a scratch
// texture, reads it back decoded by GL itself (so the texels are the ones
// the rasteriser read before) and keeps the bytes, R, G, B, A, instead.
// The game still sees DXT textures: their memory, locks and levels are as
// before. VELKOR_GL_DXT=1 keeps the blocks on any renderer, VELKOR_GL_DXT=0
// decodes them on a card too.
#pragma once

#include <vector>

#include "platform/gfx/gl/gl_functions.h"
#include "platform/types.h"

namespace Gfx::Gl {

// Whether DXT levels go to GL as blocks on the context whose GL_RENDERER
// text is renderer (null counts as a card): not on a software rasteriser.
bool CompressedTexturesWanted(const char* renderer);

// One level of blocks (bytes of width x height pixels in format, a GL
// compressed internal format) decoded by GL into *pixels, four bytes a
// pixel, rows packed. The blocks go through scratch, a 2D texture name the
// caller owns, bound on texture unit scratchUnit; that unit's binding is
// left to it, and the active unit is activeUnit again afterwards.
void DecodeBlockLevel(const Functions& gl, GLuint scratch, u32 scratchUnit, u32 activeUnit, u32 format,
                      i32 width, i32 height, const void* blocks, u32 bytes, std::vector<u8>* pixels);

}  // namespace Gfx::Gl
