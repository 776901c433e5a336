// Setting the video mode: the device is created by the first successful set
// and reset by every later one. Callers call Device::SetVideoMode and, only
// when it fails, VideoMode::Apply, which walks weaker modes until one works
// and ends the program when none does.
#pragma once

#include "core/types.h"
#include "platform/gfx/d3d_types.h"

namespace Device {

// Sets the mode the "vmode/" and "dx/" variables describe; false when every
// try failed (nothing is logged then).
bool SetVideoMode();
// The back-buffer format candidates for colour and alpha bits (the second is
// tried only when it differs from the first).
void BackBufferFormats(i32 colorBits, i32 alphaBits, D3DFORMAT* first, D3DFORMAT* second);
D3DFORMAT DepthStencilFormat(i32 depthBits, i32 stencilBits);

}  // namespace Device

namespace VideoMode {

// "vmode/current/windowed": the game runs in a window rather than full screen.
bool Windowed();
// The fallback walk: returns after a successful set; "Failed to set a video
// mode" is fatal.
void Apply();
// The configured mode, with the fallback when it fails (game initialisation).
void SetInitial();

}  // namespace VideoMode
