// What the X server itself says of an SDL window, where SDL's own records
// can be wrong: a full-screen window on a display without a window manager
// keeps its size, while SDL records the size of the mode it asked for.
#pragma once

struct SDL_Window;

namespace Plat::X11 {

// The window's size in pixels as the X server has it; false when the window
// is not on X (another video driver) or the server cannot say.
bool WindowPixels(SDL_Window* window, int* width, int* height);

// With no window manager on the display, nobody answers a full-screen
// request: the window is moved and sized to cover the SDL display it is on,
// as a window manager would. Nothing when a window manager runs (it does it)
// or the window is not on X.
void CoverDisplayWithoutWindowManager(SDL_Window* window);

}  // namespace Plat::X11
