/*
 * Asks the X server for an SDL window's real size, and stretches the window over its display when
 * no window manager would do so. Both entry points first turn the SDL window into Xlib handles
 * through Native, which fails off X, and then send their requests on SDL's own connection. Nothing
 * is kept between calls.
 */
#include "platform/x11/x11_window.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace Plat::X11 {

namespace {

bool Native(SDL_Window* window, ::Display** display, ::Window* xwindow) {
    if (!window) return false;
    SDL_SysWMinfo info;
    // SDL reads the version before it fills in the structure, so it has to be set before the call.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    *display = info.info.x11.display;
    *xwindow = info.info.x11.window;
    return *display != nullptr && *xwindow != 0;
}

// A window manager holds the selection of the screen's manager (ICCCM).
bool WindowManagerRuns(::Display* display) {
    char name[32];
    SDL_snprintf(name, sizeof name, "WM_S%d", DefaultScreen(display));
    const Atom selection = XInternAtom(display, name, False);
    if (XGetSelectionOwner(display, selection) != 0) return true;
    // One that only announces itself the newer way.
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    // The name was looked up without creating it, so 0 means no client has interned it and there
    // is no property to read.
    if (check == 0) return false;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // A missing property, or one of another type, still returns Success with a count of 0, so the
    // data and the count are checked too.
    const bool found = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW,
                                          &type, &format, &count, &after, &data) == Success &&
                       data != nullptr && count == 1;
    if (data) XFree(data);
    return found;
}

}  // namespace

bool WindowPixels(SDL_Window* window, int* width, int* height) {
    ::Display* display = nullptr;
    ::Window xwindow = 0;
    if (!Native(window, &display, &xwindow)) return false;
    ::Window root = 0;
    int x = 0, y = 0;
    unsigned w = 0, h = 0, border = 0, depth = 0;
    // On failure the caller's width and height are left untouched.
    if (!XGetGeometry(display, xwindow, &root, &x, &y, &w, &h, &border, &depth) || w == 0 || h == 0) return false;
    *width = int(w);
    *height = int(h);
    return true;
}

void CoverDisplayWithoutWindowManager(SDL_Window* window) {
    ::Display* display = nullptr;
    ::Window xwindow = 0;
    if (!Native(window, &display, &xwindow) || WindowManagerRuns(display)) return;
    SDL_Rect bounds{};
    const int index = SDL_GetWindowDisplayIndex(window);
    if (index < 0 || SDL_GetDisplayBounds(index, &bounds) != 0 || bounds.w <= 0 || bounds.h <= 0) return;
    XMoveResizeWindow(display, xwindow, bounds.x, bounds.y, unsigned(bounds.w), unsigned(bounds.h));
    XRaiseWindow(display, xwindow);
    // Waits until the server has processed the move and the raise.
    XSync(display, False);
}

}  // namespace Plat::X11
