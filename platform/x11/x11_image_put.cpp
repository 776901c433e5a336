#include "platform/x11/x11_image_put.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <atomic>
#include <cstdlib>

namespace Plat::X11 {

namespace {

::Display* Dpy(void* d) { return static_cast<::Display*>(d); }

// Errors of our own connection while memory is being shared: a server that
// cannot reach our memory (another machine, another IPC namespace) answers
// the attach with an error, which must not end the game. Errors of other
// connections go to the handler that was there before.
std::atomic<::Display*> g_trapped{nullptr};
std::atomic<bool> g_failed{false};
XErrorHandler g_before = nullptr;

int TrapError(::Display* display, XErrorEvent* event) {
    if (display == g_trapped.load()) {
        g_failed = true;
        return 0;
    }
    return g_before ? g_before(display, event) : 0;
}

// Sends what is queued and tells whether the server refused any of it.
bool SyncedWithoutError(::Display* display) {
    g_trapped = display;
    g_failed = false;
    g_before = XSetErrorHandler(TrapError);
    XSync(display, False);
    XSetErrorHandler(g_before);
    g_trapped = nullptr;
    return !g_failed;
}

bool ImageLayoutFits(const XImage* image) {
    return image && image->bits_per_pixel == 32 && image->byte_order == LSBFirst &&
           image->bytes_per_line >= image->width * 4;
}

}  // namespace

bool WindowImage::Open(SDL_Window* window) {
    Close();
    if (!window) return false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 || !info.info.x11.display) return false;
    ::Display* own = XOpenDisplay(DisplayString(info.info.x11.display));
    if (!own) return false;
    // GL's own puts go into the same window with the same pixels (a direct
    // colour window's map is GL's too).
    XWindowAttributes attributes{};
    const ::Window xwindow = info.info.x11.window;
    if (!XGetWindowAttributes(own, xwindow, &attributes) || !attributes.visual ||
        (attributes.visual->c_class != TrueColor && attributes.visual->c_class != DirectColor) ||
        attributes.visual->red_mask != 0xff0000 || attributes.visual->green_mask != 0xff00 ||
        attributes.visual->blue_mask != 0xff || (attributes.depth != 24 && attributes.depth != 32)) {
        XCloseDisplay(own);
        return false;
    }
    display_ = own;
    window_ = xwindow;
    visual_ = attributes.visual;
    depth_ = attributes.depth;
    gc_ = XCreateGC(own, xwindow, 0, nullptr);
    int major = 0, minor = 0;
    Bool pixmaps = False;
    canShare_ = XShmQueryVersion(own, &major, &minor, &pixmaps) == True;
    if (canShare_) completionEvent_ = XShmGetEventBase(own) + ShmCompletion;
    return true;
}

void WindowImage::Close() {
    if (!display_) return;
    FreeImages();
    if (gc_) XFreeGC(Dpy(display_), static_cast<GC>(gc_));
    XCloseDisplay(Dpy(display_));
    display_ = nullptr;
    gc_ = nullptr;
    visual_ = nullptr;
    window_ = 0;
}

void WindowImage::FreeImage(Image* held) {
    auto* image = static_cast<XImage*>(held->image);
    auto* shm = static_cast<XShmSegmentInfo*>(held->shm);
    if (shm) {
        XShmDetach(Dpy(display_), shm);
        XSync(Dpy(display_), False);
        shmdt(shm->shmaddr);
        delete shm;
        image->data = nullptr;
    }
    if (image) {
        std::free(image->data);
        image->data = nullptr;
        XDestroyImage(image);
    }
    *held = Image{};
}

void WindowImage::FreeImages() {
    // The server may still be reading them.
    if (images_[0].inFlight || images_[1].inFlight) TakeCompletions(true);
    for (Image& image : images_) FreeImage(&image);
    next_ = 0;
    width_ = height_ = pitch_ = 0;
}

bool WindowImage::MakeImage(Image* made, int width, int height) {
    ::Display* own = Dpy(display_);
    auto* visual = static_cast<Visual*>(visual_);
    if (canShare_) {
        auto* shm = new XShmSegmentInfo{};
        XImage* image = XShmCreateImage(own, visual, unsigned(depth_), ZPixmap, nullptr, shm, unsigned(width),
                                        unsigned(height));
        bool shared = false;
        if (ImageLayoutFits(image)) {
            shm->shmid = shmget(IPC_PRIVATE, size_t(image->bytes_per_line) * size_t(height), IPC_CREAT | 0600);
            if (shm->shmid >= 0) {
                void* at = shmat(shm->shmid, nullptr, 0);
                if (at != reinterpret_cast<void*>(-1)) {
                    shm->shmaddr = image->data = static_cast<char*>(at);
                    shm->readOnly = False;
                    XShmAttach(own, shm);
                    shared = SyncedWithoutError(own);
                    if (!shared) shmdt(at);
                }
                // The segment goes once both sides have let go of it.
                shmctl(shm->shmid, IPC_RMID, nullptr);
            }
        }
        if (shared) {
            made->image = image;
            made->shm = shm;
            return true;
        }
        // Plain requests from now on.
        canShare_ = false;
        if (image) {
            image->data = nullptr;
            XDestroyImage(image);
        }
        delete shm;
    }
    XImage* image =
        XCreateImage(own, visual, unsigned(depth_), ZPixmap, 0, nullptr, unsigned(width), unsigned(height), 32, 0);
    if (!ImageLayoutFits(image)) {
        if (image) XDestroyImage(image);
        return false;
    }
    image->data = static_cast<char*>(std::malloc(size_t(image->bytes_per_line) * size_t(height)));
    if (!image->data) {
        XDestroyImage(image);
        return false;
    }
    made->image = image;
    return true;
}

bool WindowImage::Resize(int width, int height) {
    if (!display_ || width <= 0 || height <= 0) return false;
    if (images_[0].image && width == width_ && height == height_) return true;
    FreeImages();
    for (Image& image : images_) {
        if (!MakeImage(&image, width, height)) {
            FreeImages();
            return false;
        }
    }
    // Both shared or both plain: a failed share on the second frees the first.
    if ((images_[0].shm != nullptr) != (images_[1].shm != nullptr)) {
        FreeImages();
        if (!MakeImage(&images_[0], width, height) || !MakeImage(&images_[1], width, height)) {
            FreeImages();
            return false;
        }
    }
    width_ = width;
    height_ = height;
    pitch_ = static_cast<XImage*>(images_[0].image)->bytes_per_line;
    return true;
}

void WindowImage::TakeCompletions(bool wait) {
    ::Display* own = Dpy(display_);
    // Waiting: once the server has answered, it has sent every completion
    // of the puts before.
    if (wait) XSync(own, False);
    XEvent event;
    while (XCheckTypedEvent(own, completionEvent_, &event)) {
        const auto& done = reinterpret_cast<const XShmCompletionEvent&>(event);
        for (Image& image : images_) {
            auto* shm = static_cast<XShmSegmentInfo*>(image.shm);
            if (shm && shm->shmseg == done.shmseg) image.inFlight = false;
        }
    }
    if (wait) {
        for (Image& image : images_) image.inFlight = false;
    }
}

unsigned char* WindowImage::NextPixels() {
    Image& image = images_[next_];
    if (!image.image) return nullptr;
    if (image.inFlight) TakeCompletions(false);
    if (image.inFlight) TakeCompletions(true);
    return reinterpret_cast<unsigned char*>(static_cast<XImage*>(image.image)->data);
}

bool WindowImage::Put() {
    Image& put = images_[next_];
    if (!put.image) return false;
    ::Display* own = Dpy(display_);
    auto* image = static_cast<XImage*>(put.image);
    auto* gc = static_cast<GC>(gc_);
    if (put.shm) {
        XShmPutImage(own, window_, gc, image, 0, 0, 0, 0, unsigned(width_), unsigned(height_), True);
        put.inFlight = true;
    } else {
        // The request carries the pixels: the memory is free once it returns.
        XPutImage(own, window_, gc, image, 0, 0, 0, 0, unsigned(width_), unsigned(height_));
    }
    XFlush(own);
    next_ ^= 1;
    return true;
}

}  // namespace Plat::X11
