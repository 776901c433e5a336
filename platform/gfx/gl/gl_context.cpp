#include "platform/gfx/gl/gl_context.h"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <cstring>

namespace Gfx::Gl {

bool AcquireVideo(std::string* error) {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        const char* headless = std::getenv("VELKOR_HEADLESS");
        if (headless && std::strcmp(headless, "1") == 0) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (error) *error = SDL_GetError();
        return false;
    }
    // The first start keeps SDL video and its GL library loaded for the rest of
    // the run (one more reference and a hidden GL window: SDL unloads the GL
    // library with its last GL window). Loading the driver again for every
    // Direct3D object costs time and leaves its start-up memory behind.
    static bool held = false;
    if (!held && SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
        held = true;
        SDL_CreateWindow("velkor2 gl", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 1, 1,
                         SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    }
    return true;
}

void ReleaseVideo() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }

bool Context::Create(SDL_Window* window, std::string* error) {
    Destroy();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    // The buffer layout attributes (depth, stencil, double buffering) are left
    // as they are: drawing goes to framebuffer objects of our own, and on EGL
    // drivers SDL keeps one buffer configuration for all windows, so a hidden
    // window made with other attributes would no longer match the game's window.
    if (!window) {
        window = SDL_CreateWindow("velkor2", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 64, 64,
                                  SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!window) {
            if (error) *error = SDL_GetError();
            return false;
        }
        ownWindow_ = true;
    }
    window_ = window;
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        if (error) *error = SDL_GetError();
        Destroy();
        return false;
    }
    SDL_GL_MakeCurrent(window_, context_);
    if (!Load(gl_)) {
        if (error) *error = "OpenGL 4.5 core entry points missing";
        Destroy();
        return false;
    }
    return true;
}

void Context::Destroy() {
    if (context_) {
        if (SDL_GL_GetCurrentContext() == context_) SDL_GL_MakeCurrent(window_, nullptr);
        SDL_GL_DeleteContext(context_);
        context_ = nullptr;
    }
    if (window_ && ownWindow_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    ownWindow_ = false;
    gl_ = Functions{};
}

void Context::MakeCurrent() {
    if (context_ && SDL_GL_GetCurrentContext() != context_) SDL_GL_MakeCurrent(window_, context_);
}

}  // namespace Gfx::Gl
