// Text drawing in the current font: widths, single-line and wrapped draws
// with alignment in a box, drop shadow, clipping, an ellipsis for lines too
// wide for their box, and inline button icons.
//
// Flags: 1 shadow, 2 wrap, 4 single line (never an ellipsis); alignment,
// the first that is set: 8 top-centre, 16 top-right, 32 middle-left, 64
// middle-centre, 128 middle-right, 256 bottom-left, 512 bottom-centre, 1024
// bottom-right; none: top-left.
#pragma once

#include <cstddef>

#include "core/types.h"
#include "ui/colour.h"
#include "ui/text_layout.h"
#include "ui/text_style.h"

namespace Font {
// The advance of a code's glyph (the fall-back's for a missing one; 0 when
// neither exists).
f32 GlyphAdvance(const TextStyle& style, u32 code);
}  // namespace Font

namespace UiText {

enum : u32 {
    kShadow = 1,
    kWrap = 2,
    kSingleLine = 4,
    kTopCentre = 8,
    kTopRight = 16,
    kMiddleLeft = 32,
    kMiddleCentre = 64,
    kMiddleRight = 128,
    kBottomLeft = 256,
    kBottomCentre = 512,
    kBottomRight = 1024,
};

// The offset of the drop shadow.
constexpr f32 kShadowOffset = 0.002f;

// An icon advances by its size; any other code by its glyph; both add the gap.
f32 CharAdvance(u32 code, const TextStyle& style);
// Sum of the glyph advances with a gap between characters (not after the last).
f32 Width(const TextStyle& style, const char* text);
// The same over the first n characters.
f32 WidthN(const TextStyle& style, const char* text, size_t n);
// (b.y - a.y) / 1.8188144: a text size for a slanted box.
f32 SizeForHeight(const Vec2& a, const Vec2& b);

void DrawLine(const Vec2& position, const TextStyle& style, const char* text, u32 flags);
void Draw(const Vec2& p0, const Vec2& p1, const TextStyle& style, const char* text, u32 flags);
void DrawLineClipped(const Vec2& position, const TextStyle& style, const char* text, const Vec2& clipMin,
                     const Vec2& clipMax, u32 flags);
void DrawInBox(const Vec2& p0, const Vec2& p1, const TextStyle& style, const char* text, const Vec2& clipMin,
               const Vec2& clipMax, u32 flags);
// Narrows the style (scaleX only, by 0.95 a step) until the text fits the
// box width, then DrawInBox.
void DrawFitted(const Vec2& p0, const Vec2& p1, const TextStyle& style, const char* text, const Vec2& clipMin,
                const Vec2& clipMax, u32 flags);
void Render(const UiTextLayout& layout, const Vec2& position, u32 flags);
void RenderClipped(const UiTextLayout& layout, const Vec2& position, const Vec2& clipMin, const Vec2& clipMax,
                   u32 flags);

// Adds offset to every code of the text (as 16-bit codes) and writes the
// result into out (outSize bytes, always terminated, never a split code).
size_t OffsetChars(const char* text, i32 offset, char* out, size_t outSize);
// The same in place, within capacity bytes.
size_t OffsetCharsInPlace(char* text, i32 offset, size_t capacity);

// Glyph quads emitted since start (tests and benchmarks).
u64 GlyphsEmitted();

}  // namespace UiText
