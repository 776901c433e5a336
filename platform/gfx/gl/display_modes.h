// The display modes the OpenGL backend's adapter lists: the desktop's mode
// and every mode the display reports, each in a 32- and a 16-bit format.
// A display that reports a single size (an off-screen driver, a virtual
// screen, an X server with one mode) gets the standard list beside it, so
// the settings are not narrowed to the desktop's size.
#pragma once

#include "platform/gfx/d3d_types.h"

#include <vector>

namespace Gfx::Gl {

struct DisplaySize {
    u32 width = 0, height = 0;
    u32 refresh = 0;  // 0 when the display does not say
};

// desktop may be null (no display). Refresh rates of 0 count as 60 Hz.
std::vector<D3DDISPLAYMODE> ListDisplayModes(const DisplaySize* desktop, const std::vector<DisplaySize>& reported,
                                             const std::vector<D3DDISPLAYMODE>& standard);

}  // namespace Gfx::Gl
