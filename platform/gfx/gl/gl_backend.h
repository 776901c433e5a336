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

namespace Gl {

// Whether the GL renderer text names a driver that rasterises on the CPU
// (Mesa's llvmpipe, softpipe, swrast). Such a driver is given no anisotropic
// filtering: llvmpipe's anisotropic sampler scans the whole footprint of a
// pixel at the level its shorter axis picks, however long and thin the
// footprint is, so scenery seen almost edge-on costs thousands of texel reads
// a pixel (an edge-on floor took 55 s instead of 0.7 s at four-times
// anisotropy, full mip chain or none).
bool IsSoftwareRasteriser(const char* renderer);

}  // namespace Gl

}  // namespace Gfx
