/*
 * Chooses between block and decoded textures, and decodes a level by a round trip through a GL
 * scratch texture.
 */
#include "platform/gfx/gl/block_textures.h"

#include <cstdlib>
#include <cstring>

#include "platform/gfx/gl/anisotropy.h"

namespace Gfx::Gl {

bool CompressedTexturesWanted(const char* renderer) {
    if (const char* forced = std::getenv("VELKOR_GL_DXT"); forced && *forced) {
        return std::strcmp(forced, "0") != 0;
    }
    return !IsSoftwareRasteriser(renderer);
}

void DecodeBlockLevel(const Functions& gl, GLuint scratch, u32 scratchUnit, u32 activeUnit, u32 format,
                      i32 width, i32 height, const void* blocks, u32 bytes, std::vector<u8>* pixels) {
    const size_t w = width > 0 ? size_t(width) : 0, h = height > 0 ? size_t(height) : 0;
    // Sized before the early return: an empty level leaves an empty vector, and null blocks leave
    // zeroed pixels (8 x 4 gives 128 bytes).
    pixels->assign(w * h * 4, 0);
    if (w == 0 || h == 0 || !blocks) return;
    gl.ActiveTexture(GL_TEXTURE0 + scratchUnit);
    gl.BindTexture(GL_TEXTURE_2D, scratch);
    gl.CompressedTexImage2D(GL_TEXTURE_2D, 0, format, width, height, 0, static_cast<GLsizei>(bytes), blocks);
    // Rows of four-byte pixels are packed at any alignment.
    gl.GetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels->data());
    // Only the active unit is put back; scratch stays bound on scratchUnit.
    gl.ActiveTexture(GL_TEXTURE0 + activeUnit);
}

}  // namespace Gfx::Gl
