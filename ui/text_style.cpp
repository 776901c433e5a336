/*
 * Turns point sizes into text scales and derives heights and fitted widths from them. The makers
 * that take points start from the default style, so the character and line gaps keep their
 * defaults. The heights read the font's glyph 0 at each call.
 */
#include "ui/text_style.h"

#include "ui/font.h"
#include "ui/text_draw.h"

TextStyle TextStyle::Size(f32 size) { return Sized(size, Colours::white); }

TextStyle TextStyle::Sized(f32 size, const Colour& colour, f32 slant) {
    TextStyle s;
    SetSize(s, size, -1.0f);
    s.colour = colour;
    s.slant = slant;
    return s;
}

TextStyle TextStyle::Hud(f32 width, f32 height, const Colour& colour) {
    TextStyle s;
    SetSize(s, width, height);
    s.colour = colour;
    return s;
}

TextStyle TextStyle::WithColour(const TextStyle& style, const Colour& colour) {
    TextStyle s = style;
    s.colour = colour;
    return s;
}

void TextStyle::SetSize(TextStyle& style, f32 width, f32 height) {
    style.scaleX = kScalePerPoint * width;
    style.scaleY = height < 0.0f ? style.scaleX : kScalePerPoint * height;
}

f32 TextStyle::FontHeight(const TextStyle& style) {
    const Zone* z = Font::GlyphZone(0);
    if (!z) return 0.0f;
    return Font::TexelHeight() * (z->vMax - z->vMin + z->topPad + z->bottomPad) * style.scaleY;
}

f32 TextStyle::LineHeight(const TextStyle& style) { return FontHeight(style) + style.lineGap * style.scaleY; }

void TextStyle::FitWidth(TextStyle& style, const char* text, f32 width) {
    if (!(width > 0.0f)) return;
    // A text 0.6 wide in a width of 0.4 gives 1.5, and dividing both scales by it keeps the
    // letters' proportions; below 1 the style stays as it is.
    const f32 ratio = UiText::Width(style, text) / width;
    if (ratio >= 1.0f) {
        style.scaleX /= ratio;
        style.scaleY /= ratio;
    }
}
