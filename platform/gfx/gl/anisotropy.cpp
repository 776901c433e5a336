/*
 * Decides on anisotropic filtering by searching the renderer text for known software drivers,
 * unless a non-empty environment value settles it first.
 */
#include "platform/gfx/gl/anisotropy.h"

#include <cstdlib>
#include <cstring>

namespace Gfx::Gl {

bool IsSoftwareRasteriser(const char* renderer) {
    if (!renderer) return false;
    for (const char* name : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"}) {
        if (std::strstr(renderer, name)) return true;
    }
    return false;
}

bool AnisotropyWanted(const char* renderer) {
    if (const char* forced = std::getenv("VELKOR_GL_ANISO"); forced && *forced) {
        // Anything but exactly "0" turns it on.
        return std::strcmp(forced, "0") != 0;
    }
    return !IsSoftwareRasteriser(renderer);
}

}  // namespace Gfx::Gl
