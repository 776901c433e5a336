/*
 * Fills the table through SDL's lookup by name; a missing entry point makes the result false but
 * does not stop the later lookups.
 */
#include "platform/gfx/gl/gl_functions.h"

#include <SDL2/SDL.h>

namespace Gfx::Gl {

bool Load(Functions& gl) {
    bool ok = true;
#define VELKOR_GL_LOAD(type, name)                                                  \
    gl.name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name));            \
    ok = ok && gl.name != nullptr;
    VELKOR_GL_FUNCTIONS(VELKOR_GL_LOAD)
#undef VELKOR_GL_LOAD
    return ok;
}

}  // namespace Gfx::Gl
