#include "platform/gfx/gl/anisotropy.h"

#include <cstdlib>
#include <cstring>

namespace Gfx::Gl {

bool AnisotropyWanted(const char* renderer) {
    if (const char* forced = std::getenv("VELKOR_GL_ANISO"); forced && *forced) {
        return std::strcmp(forced, "0") != 0;
    }
    if (!renderer) return true;
    for (const char* software : {"llvmpipe", "softpipe", "Software Rasterizer"}) {
        if (std::strstr(renderer, software)) return false;
    }
    return true;
}

}  // namespace Gfx::Gl
