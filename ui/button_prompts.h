// The button prompt line at the bottom of the top-most screen: a glyph of
// the pad's button and a word beside it ("A Select", "B Back"). Only the
// top-most screen's draw queues prompts; up to six a frame (a seventh is
// dropped). Prompts with the glyphs of direction pads ("n", "U", "u", "l")
// are laid out from the line's left end, all others from its right end.
#pragma once

#include "core/types.h"

namespace ButtonPrompts {

constexpr u32 kMaxPrompts = 6;
constexpr f32 kTextPoints = 14.0f;
// The gap between two prompts.
constexpr f32 kPromptGap = 0.025f;

// The top of the standard prompt line.
f32 StandardLineY();
// Sets the line (its top, its two ends, the alpha of what is drawn) and
// empties the queue; only while the top-most screen draws.
void SetArea(f32 y, f32 left, f32 right, f32 alpha);
// The standard line between the safe area's edges, moved by offset.
void AddAt(f32 offset);
// Queues a prompt (text may be null; width 0 measures the text) while the
// top-most screen draws.
void Add(const char* text, char glyph, f32 width);
// Draws the queue and empties it.
void Draw();
u32 Count();

}  // namespace ButtonPrompts
