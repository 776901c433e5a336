#include "platform/gfx/gl/window_presenter.h"

#include "platform/gfx/gl/anisotropy.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <vector>

namespace Gfx::Gl {

namespace {

// The present threads running, for StopShowingIn (all on the thread that
// owns the window and the devices).
std::vector<WindowPresenter*>& Presenters() {
    static std::vector<WindowPresenter*> running;
    return running;
}

}  // namespace

void StopShowingIn(SDL_Window* window) {
    const std::vector<WindowPresenter*> running = Presenters();
    for (WindowPresenter* p : running) {
        if (p->Window() == window) p->Stop();
    }
}

bool WindowPresenter::Start(SDL_Window* window, void* deviceContext, const Functions& gl, int swapInterval,
                            std::string* error) {
    Stop();
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 1);
    context_ = SDL_GL_CreateContext(window);
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
    if (!context_) {
        if (error) *error = SDL_GetError();
        SDL_GL_MakeCurrent(window, deviceContext);
        return false;
    }
    // Making a context makes it current: the device's comes back, and the
    // new one becomes current on the thread that uses it.
    SDL_GL_MakeCurrent(window, nullptr);
    SDL_GL_MakeCurrent(window, deviceContext);
    window_ = window;
    gl_ = gl;
    swapInterval_ = swapInterval;
    stop_ = pending_ = busy_ = false;
    if (!thread_.Start(&WindowPresenter::Run, this, 256 * 1024)) {
        SDL_GL_DeleteContext(context_);
        context_ = nullptr;
        if (error) *error = "the present thread did not start";
        return false;
    }
    Presenters().push_back(this);
    return true;
}

void WindowPresenter::Stop() {
    if (!thread_.Running()) return;
    auto& running = Presenters();
    running.erase(std::remove(running.begin(), running.end(), this), running.end());
    {
        std::lock_guard<std::mutex> hold(lock_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.Join();
    void* device = SDL_GL_GetCurrentContext();
    SDL_GL_DeleteContext(context_);
    context_ = nullptr;
    // Deleting a context may leave none current here.
    if (device && SDL_GL_GetCurrentContext() != device) SDL_GL_MakeCurrent(window_, device);
}

void WindowPresenter::Show(const Frame& frame) {
    std::unique_lock<std::mutex> hold(lock_);
    wake_.wait(hold, [this] { return !pending_; });
    next_ = frame;
    pending_ = true;
    hold.unlock();
    wake_.notify_all();
}

void WindowPresenter::Wait() {
    std::unique_lock<std::mutex> hold(lock_);
    wake_.wait(hold, [this] { return !pending_ && !busy_; });
}

void WindowPresenter::Run(void* self) { static_cast<WindowPresenter*>(self)->Loop(); }

void WindowPresenter::Loop() {
    SDL_GL_MakeCurrent(window_, context_);
    SDL_GL_SetSwapInterval(swapInterval_);
    gl_.GenFramebuffers(1, &readFbo_);
    softwareSwap_ = IsSoftwareRasteriser(reinterpret_cast<const char*>(gl_.GetString(GL_RENDERER)));
    for (;;) {
        Frame frame;
        {
            std::unique_lock<std::mutex> hold(lock_);
            wake_.wait(hold, [this] { return pending_ || stop_; });
            if (!pending_) break;
            frame = next_;
            pending_ = false;
            busy_ = true;
        }
        wake_.notify_all();
        ShowNow(frame);
        {
            std::lock_guard<std::mutex> hold(lock_);
            busy_ = false;
        }
        wake_.notify_all();
    }
    gl_.DeleteFramebuffers(1, &readFbo_);
    readFbo_ = 0;
    SDL_GL_MakeCurrent(window_, nullptr);
    // SDL keeps the current context (and errors) a thread in storage of its
    // own, which only its own threads free as they end.
    SDL_TLSCleanup();
}

void WindowPresenter::ShowNow(const Frame& frame) {
    const Functions& g = gl_;
    if (frame.done) {
        g.ClientWaitSync(frame.done, GL_SYNC_FLUSH_COMMANDS_BIT, GL_TIMEOUT_IGNORED);
        g.DeleteSync(frame.done);
    }
    g.BindFramebuffer(GL_READ_FRAMEBUFFER, readFbo_);
    g.FramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, frame.texture, 0);
    g.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    g.Disable(GL_SCISSOR_TEST);
    // Our row 0 is the top; the window's is the bottom.
    const bool same = frame.windowWidth == frame.width && frame.windowHeight == frame.height;
    g.BlitFramebuffer(0, 0, frame.width, frame.height, 0, frame.windowHeight, frame.windowWidth, 0,
                      GL_COLOR_BUFFER_BIT, same ? GL_NEAREST : GL_LINEAR);
    SDL_GL_SwapWindow(window_);
    // The texture is free again once the blit has read it. A software
    // rasteriser's swap waited for that already, and waiting again would
    // wait for whatever the drawing thread has queued since (its contexts
    // share one rasteriser), while the next frame waits to be taken.
    if (!softwareSwap_) g.Finish();
    // A texture that the device deletes is not kept alive by this framebuffer.
    g.FramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
}

}  // namespace Gfx::Gl
