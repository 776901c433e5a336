// Shows presented frames in the window from a thread of its own, so that
// the thread that draws goes on to the next frame while the last one is
// still being rasterised, copied into the window and handed to the X server.
//
// The thread has a context of its own on the window, sharing objects with
// the device's context. A frame is a texture of the device's context and a
// fence after its last draw: the thread waits for the fence, blits the
// texture into the window (flipped: our row 0 is the top) and swaps. A
// frame waits while the one before is being shown, never more: Show waits
// until the thread has taken the frame before, so the frame before that
// has left its texture.
//
// On a software rasteriser under X the thread does not swap: every context
// shares one rasteriser, and a swap waits until everything queued so far
// is rasterised, the next frame's draws included. It reads the frame into
// memory once the frame's own fence has passed (this context draws nothing,
// so the read waits for nothing queued since) and puts it into the window
// through a connection of its own (platform/x11/x11_image_put.h) as the
// next frame is handed over: the frames are shown at the rhythm they are
// handed over in, however long each took to rasterise, one frame late. A
// frame not ready by then is put as soon as it is; one that no frame
// follows, after a refresh or so. VELKOR_X11_PUT=0 swaps there too, and a
// window of another size than the frame has it scaled by a blit into the
// frame's rectangle in it (black round it) and swapped.
#pragma once

#include "platform/gfx/gl/gl_functions.h"
#include "platform/gfx/shown_rect.h"
#include "platform/thread.h"
#include "platform/x11/x11_image_put.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>

struct SDL_Window;

namespace Gfx::Gl {

// Blits the bound read framebuffer's frame (our row 0 its top) into the
// bound draw framebuffer of a window, in its shown rectangle, clearing the
// rest of the window black first.
void BlitShown(const Functions& g, int width, int height, int windowWidth, int windowHeight, const ShownRect& shown);

class WindowPresenter {
public:
    WindowPresenter() = default;
    ~WindowPresenter() { Stop(); }
    WindowPresenter(const WindowPresenter&) = delete;
    WindowPresenter& operator=(const WindowPresenter&) = delete;

    // Makes the context (the device's context must be current on this
    // thread, and is again afterwards) and starts the thread; false when the
    // context cannot be made, with the reason in *error.
    bool Start(SDL_Window* window, void* deviceContext, const Functions& gl, int swapInterval, std::string* error);
    // Ends the thread and releases its context (no frame is in flight after).
    void Stop();
    bool Running() const { return thread_.Running(); }
    SDL_Window* Window() const { return window_; }

    struct Frame {
        GLuint texture = 0;
        GLsync done = nullptr;  // a fence after the frame's draws; the presenter deletes it
        int width = 0, height = 0;
        int windowWidth = 0, windowHeight = 0;
        // Where in the window the frame goes (the rest is cleared black).
        ShownRect shown;
    };
    // Waits until the thread has taken the frame before (it has shown every
    // earlier one), then hands this one over.
    void Show(const Frame& frame);
    // Waits until no frame is in flight.
    void Wait();

private:
    static void Run(void* self);
    void Loop();
    // Waits for the frame's draws and attaches its texture to readFbo_.
    void ReadFrom(const Frame& frame);
    void LetGoOfFrame();
    void ShowNow(const Frame& frame);
    // Reads the frame into the image; false when it is to be swapped.
    bool ReadNow(const Frame& frame);
    // Puts the frame read into the image (lock_ held: both threads use
    // the image's connection).
    void PutReadFrame();

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    Functions gl_;
    int swapInterval_ = 0;
    GLuint readFbo_ = 0;
    bool softwareSwap_ = false;  // the swap waits until every blit is done
    // Frames put through X instead of swapped (changed while none is shown).
    bool putsImages_ = false;
    Plat::X11::WindowImage image_;
    bool readToPut_ = false;  // a frame read waits for the next to be handed over
    std::chrono::steady_clock::time_point putBy_;  // or until then
    Plat::Thread thread_;
    std::mutex lock_;
    std::condition_variable wake_;
    Frame next_;
    bool pending_ = false;  // next_ waits to be shown
    bool busy_ = false;     // a frame is being shown
    bool stop_ = false;
};

// Stops every present thread that shows frames in `window`, before the
// window goes (a device may outlive its window; it then swaps on its own
// thread again).
void StopShowingIn(SDL_Window* window);

}  // namespace Gfx::Gl
