// The OpenGL 4.5 core backend of the graphics interface.
#pragma once

#include "platform/gfx/device.h"

namespace Gfx {

// Starts SDL video when nobody has (on its off-screen driver when
// VELKOR_HEADLESS=1) and checks that an OpenGL 4.5 core context can be made;
// null when it cannot. Devices draw into the window CreateDevice is given (an
// SDL window made with SDL_WINDOW_OPENGL) or, without one, into a hidden window
// of their own.
IDirect3D9* CreateGlDirect3D();

}  // namespace Gfx
