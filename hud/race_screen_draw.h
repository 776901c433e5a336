// What the race's list screens (starting grid, results, standings) draw
// alike: the page's title box, the line under it, its fade, the button
// prompts, and a row's numbered place box.
#pragma once

#include "core/types.h"
#include "ui/colour.h"
#include "ui/text_style.h"

namespace RacePage {

// The dark red of place and number boxes.
inline constexpr Colour kPlaceRed{100, 0, 15, 255};
inline constexpr Colour kGrey153{153, 153, 153, 255};

// The title box and the subtitle line (null: none), then every later draw
// of the page at the page's alpha. Returns the alpha factor to restore.
f32 Begin(const char* title, const char* subtitle, f32 transition);
void End(f32 savedAlpha);
// The prompt line: (text, glyph) pairs, only while the page is the top.
void Prompts(bool isTop, const char* const* texts, const char* glyphs, i32 count);
// A box filled with colour and a number centred in it at the points.
void NumberBox(const Vec2& min, const Vec2& max, const Colour& fill, i32 number, f32 points, const Vec2& clipMin,
               const Vec2& clipMax);
// A rider's name on a dark backing from the left edge of its box to the end
// of the name, so that it reads over whatever of the race lies behind.
void NameOnBacking(const Vec2& min, const Vec2& max, const TextStyle& style, const char* name, const Vec2& clipMin,
                   const Vec2& clipMax, u32 flags);

}  // namespace RacePage
