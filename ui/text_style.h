// How text is drawn: horizontal and vertical scale (3.53e-5 per point),
// the gap between characters and between lines in font texels, the colour
// and the italic slant.
#pragma once

#include "core/types.h"
#include "ui/colour.h"

struct TextStyle {
    static constexpr f32 kScalePerPoint = 3.53e-5f;
    static constexpr f32 kDefaultPoints = 14.0f;

    f32 scaleX = kScalePerPoint * kDefaultPoints;
    f32 scaleY = kScalePerPoint * kDefaultPoints;
    f32 spacing = 2.05f;
    f32 lineGap = 0.05f;
    Colour colour{255, 255, 255, 255};
    f32 slant = 0.0f;

    // 14 points, white, no slant.
    static TextStyle Default() { return TextStyle{}; }
    static TextStyle Size(f32 size);
    static TextStyle Sized(f32 size, const Colour& colour, f32 slant = 0.0f);
    // Separate width and height in points.
    static TextStyle Hud(f32 width, f32 height, const Colour& colour);
    // The four floats and the slant of one style with the colour of another.
    static TextStyle WithColour(const TextStyle& style, const Colour& colour);

    // Both scales from points; a negative height takes the width's scale.
    static void SetSize(TextStyle& style, f32 width, f32 height);
    // The height of glyph 0's cell, scaled; 0 without a font.
    static f32 FontHeight(const TextStyle& style);
    static f32 LineHeight(const TextStyle& style);
    // Shrinks both scales so that the text fits the width.
    static void FitWidth(TextStyle& style, const char* text, f32 width);
    // The gap after each character in screen units.
    static f32 Gap(const TextStyle& style) { return style.spacing * style.scaleX; }
};
