// The window look that alerts and pop-ups share: the screen behind dimmed
// (in the frontend), a window body inside four border strips, and a thin
// bar above the button prompts. Colours are grey levels (0 black, 1 white);
// everything is drawn with the window's alpha.
#pragma once

#include "core/types.h"
#include "ui/colour.h"

namespace Popup {

// Flag of DrawFrame: no bar above the prompts.
constexpr u32 kNoButtonBar = 1;

// Draws the window in the rectangle; returns the top of the bar above the
// prompts (the lowest y the window's content should reach).
f32 DrawFrame(const Vec2& min, const Vec2& max, f32 alpha, u32 flags);

}  // namespace Popup
