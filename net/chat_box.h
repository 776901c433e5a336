// The chat box the frontend's background draws while a session is active:
// a panel with the latest 8 lines of the chat log, oldest first, each
// "<name>" in its colour before the text, and under them the line being
// typed with a blinking cursor while the chat entry shows.
#pragma once

#include "core/types.h"
#include "ui/colour.h"

namespace Chat {

constexpr i32 kBoxLines = 8;

// The box's rectangle and its line height for the current "ui/chat/size".
struct BoxLayout {
    Vec2 min, max;
    f32 lineHeight = 0.0f;
};
BoxLayout Layout();

// The page shown keeps a rectangle for itself this frame (the lobby's rider
// rows): where the box would meet it, the box moves to its right, up to the
// screen's right edge. Forgotten after each DrawBox.
void KeepClear(const Vec2& min, const Vec2& max);

// input: the line being typed, or null when the chat entry is not shown;
// frame: the frame counter (the cursor shows while frame mod 60 < 30).
// Nothing is drawn while "ui/chat/size" is 0 or below.
void DrawBox(const char* input, u32 frame, f32 alpha);

// The RGBA word of the chat log as a colour.
Colour ColourFromRgba(u32 rgba, f32 alpha);

}  // namespace Chat
