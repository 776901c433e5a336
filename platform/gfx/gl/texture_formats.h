// How each Direct3D texture format is held by OpenGL: the internal format,
// the client layout of its bytes (Direct3D's little-endian words map onto
// GL's reversed packed types), and the swizzle that gives formats without a
// channel the value Direct3D reads for it.
#pragma once

#include "platform/gfx/d3d_types.h"

namespace Gfx::Gl {

struct TextureFormat {
    u32 internal = 0;        // 0: not a texture format of this backend
    u32 format = 0, type = 0;  // for glTexImage2D; unused when compressed
    bool compressed = false;
    bool swizzled = false;
    i32 swizzle[4] = {0, 0, 0, 0};  // GL_RED..GL_ONE or GL_ZERO per channel, when swizzled
};

TextureFormat TextureFormatFor(D3DFORMAT format);

}  // namespace Gfx::Gl
