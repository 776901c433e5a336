// SDL video start-up and OpenGL 4.5 core contexts for the OpenGL backend.
#pragma once

#include "platform/gfx/gl/gl_functions.h"

#include <string>

struct SDL_Window;

namespace Gfx::Gl {

// Takes a reference on SDL's video subsystem (the first call keeps one more
// for the whole run), starting it on the off-screen
// driver when VELKOR_HEADLESS=1 and nobody started it before. False when SDL
// video cannot start; the reason is in *error.
bool AcquireVideo(std::string* error);
void ReleaseVideo();

// A context and the window it draws into.
class Context {
public:
    Context() = default;
    ~Context() { Destroy(); }
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    // On `window`, or on a hidden window of its own when window is null.
    bool Create(SDL_Window* window, std::string* error);
    void Destroy();
    void MakeCurrent();

    SDL_Window* Window() const { return window_; }
    bool OwnsWindow() const { return ownWindow_; }
    void* Handle() const { return context_; }
    const Functions& gl() const { return gl_; }

private:
    SDL_Window* window_ = nullptr;
    bool ownWindow_ = false;
    void* context_ = nullptr;
    Functions gl_;
};

}  // namespace Gfx::Gl
