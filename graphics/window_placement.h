// The game window's client size and its windowed placement, as the video
// modes set them.
#pragma once

#include "core/types.h"

namespace Window {
// Sizes the window's client area; the first call shows the window.
void SetClientSize(i32 width, i32 height);
// Restores the windowed placement (returning from full screen).
void RestorePlacement();
}  // namespace Window
