#include "platform/gfx/gl/window_presenter.h"

#include "platform/gfx/gl/anisotropy.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace Gfx::Gl {

namespace {

// How long a frame read waits to be put when no frame is handed over after
// it (the game stopped presenting): a refresh and a bit.
constexpr std::chrono::milliseconds kLongestPutWait{20};

// The present threads running, for StopShowingIn (all on the thread that
// owns the window and the devices).
std::vector<WindowPresenter*>& Presenters() {
    static std::vector<WindowPresenter*> running;
    return running;
}

}  // namespace

void BlitShown(const Functions& g, int width, int height, int windowWidth, int windowHeight, const ShownRect& shown) {
    if (!shown.Whole(windowWidth, windowHeight)) {
        g.ClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        g.Clear(GL_COLOR_BUFFER_BIT);
    }
    // Our row 0 is the top; the window's is the bottom.
    const bool same = shown.width == width && shown.height == height;
    const int bottom = windowHeight - shown.y - shown.height;
    g.BlitFramebuffer(0, 0, width, height, shown.x, bottom + shown.height, shown.x + shown.width, bottom,
                      GL_COLOR_BUFFER_BIT, same ? GL_NEAREST : GL_LINEAR);
}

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
    const char* put = std::getenv("VELKOR_X11_PUT");
    putsImages_ = !(put && std::strcmp(put, "0") == 0) &&
                  IsSoftwareRasteriser(reinterpret_cast<const char*>(gl.GetString(GL_RENDERER))) &&
                  image_.Open(window);
    readToPut_ = false;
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
    image_.Close();
    putsImages_ = false;
    void* device = SDL_GL_GetCurrentContext();
    SDL_GL_DeleteContext(context_);
    context_ = nullptr;
    // Deleting a context may leave none current here.
    if (device && SDL_GL_GetCurrentContext() != device) SDL_GL_MakeCurrent(window_, device);
}

void WindowPresenter::Show(const Frame& frame) {
    const bool fits = frame.width == frame.windowWidth && frame.height == frame.windowHeight;
    if (putsImages_ && fits && (frame.width != image_.Width() || frame.height != image_.Height())) {
        // The thread may be reading into the images of the old size.
        Wait();
        if (!image_.Resize(frame.width, frame.height)) {
            image_.Close();
            putsImages_ = false;
        }
    }
    std::unique_lock<std::mutex> hold(lock_);
    wake_.wait(hold, [this] { return !pending_; });
    // The frame before goes into the window as this one is handed over.
    if (readToPut_) PutReadFrame();
    next_ = frame;
    pending_ = true;
    hold.unlock();
    wake_.notify_all();
}

void WindowPresenter::Wait() {
    std::unique_lock<std::mutex> hold(lock_);
    wake_.wait(hold, [this] { return !pending_ && !busy_; });
    if (readToPut_) PutReadFrame();
}

void WindowPresenter::PutReadFrame() {
    image_.Put();
    readToPut_ = false;
}

void WindowPresenter::Run(void* self) { static_cast<WindowPresenter*>(self)->Loop(); }

void WindowPresenter::Loop() {
    SDL_GL_MakeCurrent(window_, context_);
    SDL_GL_SetSwapInterval(swapInterval_);
    gl_.GenFramebuffers(1, &readFbo_);
    gl_.PixelStorei(GL_PACK_ALIGNMENT, 4);
    softwareSwap_ = IsSoftwareRasteriser(reinterpret_cast<const char*>(gl_.GetString(GL_RENDERER)));
    for (;;) {
        Frame frame;
        {
            std::unique_lock<std::mutex> hold(lock_);
            for (;;) {
                if (pending_ || stop_) break;
                if (!readToPut_) {
                    wake_.wait(hold);
                } else if (wake_.wait_until(hold, putBy_) == std::cv_status::timeout) {
                    // No frame came after the one read.
                    PutReadFrame();
                }
            }
            if (!pending_) {
                if (readToPut_) PutReadFrame();
                break;
            }
            frame = next_;
            pending_ = false;
            busy_ = true;
        }
        wake_.notify_all();
        const bool read = ReadNow(frame);
        if (!read) ShowNow(frame);
        {
            std::lock_guard<std::mutex> hold(lock_);
            busy_ = false;
            if (read) {
                // Put as the next frame is handed over, or now if it has
                // been already (this one was late).
                readToPut_ = true;
                if (pending_) {
                    PutReadFrame();
                } else {
                    putBy_ = std::chrono::steady_clock::now() + kLongestPutWait;
                }
            }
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

void WindowPresenter::ReadFrom(const Frame& frame) {
    const Functions& g = gl_;
    if (frame.done) {
        g.ClientWaitSync(frame.done, GL_SYNC_FLUSH_COMMANDS_BIT, GL_TIMEOUT_IGNORED);
        g.DeleteSync(frame.done);
    }
    g.BindFramebuffer(GL_READ_FRAMEBUFFER, readFbo_);
    g.FramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, frame.texture, 0);
}

void WindowPresenter::LetGoOfFrame() {
    // A texture that the device deletes is not kept alive by this framebuffer.
    gl_.FramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
}

void WindowPresenter::ShowNow(const Frame& frame) {
    const Functions& g = gl_;
    ReadFrom(frame);
    g.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    g.Disable(GL_SCISSOR_TEST);
    BlitShown(g, frame.width, frame.height, frame.windowWidth, frame.windowHeight, frame.shown);
    SDL_GL_SwapWindow(window_);
    // The texture is free again once the blit has read it. A software
    // rasteriser's swap waited for that already, and waiting again would
    // wait for whatever the drawing thread has queued since (its contexts
    // share one rasteriser), while the next frame waits to be taken.
    if (!softwareSwap_) g.Finish();
    LetGoOfFrame();
}

bool WindowPresenter::ReadNow(const Frame& frame) {
    if (!putsImages_ || frame.width != frame.windowWidth || frame.height != frame.windowHeight ||
        !frame.shown.Whole(frame.windowWidth, frame.windowHeight) || frame.width != image_.Width() ||
        frame.height != image_.Height()) {
        return false;
    }
    unsigned char* pixels = nullptr;
    {
        // Waits, now and then, until the server has read the image put two
        // frames ago from the same memory.
        std::lock_guard<std::mutex> hold(lock_);
        pixels = image_.NextPixels();
    }
    if (!pixels) return false;
    ReadFrom(frame);
    // Row 0 of the frame is its top, as the image's.
    gl_.PixelStorei(GL_PACK_ROW_LENGTH, image_.Pitch() / 4);
    gl_.ReadPixels(0, 0, frame.width, frame.height, GL_BGRA, GL_UNSIGNED_BYTE, pixels);
    LetGoOfFrame();
    return true;
}

}  // namespace Gfx::Gl
