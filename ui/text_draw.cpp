/*
 * Draws UTF-8 text as glyph quads from the font atlas, with icons queued separately, and measures
 * it. Draw and DrawLine lay the text out first, Render takes a finished layout, and both ways lead
 * to RenderTextLayout, which places each line, decodes it to codes and has EmitTextLine walk the
 * pen along it. Clipped calls pass their rectangle through g_textClip, which a TextClipScope holds
 * for the length of the call. That state, the static layouts and the code buffer are shared
 * between calls, so drawing must stay on one thread.
 */
#include "ui/text_draw.h"

#include <algorithm>
#include <cstring>

#include "core/text/utf8.h"
#include "graphics/frame_notes.h"
#include "ui/clip.h"
#include "ui/draw_2d.h"
#include "ui/font.h"
#include "ui/frontend_icons.h"
#include "ui/sprites.h"

namespace Font {

// The advance leaves out the gap between characters, which callers add. A code with no zone is
// measured as the fallback character, with the scale fetched again for it; if that has no zone
// either, the advance is 0.
f32 GlyphAdvance(const TextStyle& style, u32 code) {
    f32 scale = 1.0f;
    i32 glyph = GlyphIndex(code, &scale);
    const Zone* z = GlyphZone(glyph);
    if (!z) {
        glyph = GlyphIndex(kFallbackCode, &scale);
        z = GlyphZone(glyph);
        if (!z) return 0.0f;
    }
    return TexelWidth() * (z->uMax - z->uMin + z->leftPad + z->rightPad) * style.scaleX * scale;
}

}  // namespace Font

namespace UiText {

namespace {

// Counts glyph quads handed to EmitQuad: a shadowed letter counts twice, a space, an icon or a
// glyph clipped away not at all.
u64 g_textGlyphs = 0;

// The clip rectangle of the draw in progress (on for the clipped calls).
struct TextClipState {
    bool on = false;
    Vec2 min, max;
};
TextClipState g_textClip;

// Turns the clip rectangle on for one call and off again after it.
class TextClipScope {
public:
    // Saves the state before replacing it, so a nested scope gives the outer rectangle back. The
    // inner rectangle replaces the outer and is not cut to it.
    TextClipScope(const Vec2& min, const Vec2& max) : saved_(g_textClip) { g_textClip = {true, min, max}; }
    ~TextClipScope() { g_textClip = saved_; }
    TextClipScope(const TextClipScope&) = delete;
    TextClipScope& operator=(const TextClipScope&) = delete;

private:
    TextClipState saved_;
};

constexpr f32 kTextIconAdvance = 2.0f * FrontendIcons::kHalfSize;
// The longest line (in bytes) that is shortened with an ellipsis.
constexpr size_t kTextLineCodes = 1024;

// One glyph quad at pen position (x, y).
void EmitTextGlyph(u32 code, f32 x, f32 y, const TextStyle& style, u32 colourWord) {
    f32 scale = 1.0f;
    const i32 glyph = Font::DrawnGlyph(code, &scale);
    const Zone* z = Font::GlyphZone(glyph);
    if (!z) return;
    const f32 w = Font::TexelWidth(), h = Font::TexelHeight();
    // Sizes of zero must stop here, as 1 / w and 1 / h are taken below.
    if (w <= 0.0f || h <= 0.0f) return;
    const f32 sx = style.scaleX * scale, sy = style.scaleY * scale;
    // The left pad shifts the quad and the right pad is left to GlyphAdvance. With a zone 0.03
    // wide and pads of 0.01, the quad covers 0.01 to 0.04 of a total advance of 0.05, before
    // scaling.
    Vec2 min{x + w * z->leftPad * sx, y + h * z->topPad * sy};
    Vec2 max{x + w * (z->uMax - z->uMin + z->leftPad) * sx, y + h * (z->vMax - z->vMin + z->topPad) * sy};
    Vec2 uvMin{z->uMin, z->vMin}, uvMax{z->uMax - 1.0f / w, z->vMax - 1.0f / h};
    f32 slant = style.slant * style.scaleX * 30.0f;
    if (g_textClip.on) {
        if (!UiClip::TexturedRect(min, max, uvMin, uvMax, g_textClip.min, g_textClip.max)) return;
        // Clipped text is drawn upright, since leaning a trimmed quad could carry its top corners
        // outside the rectangle.
        slant = 0.0f;
    }
    const Vec2 corners[4] = {{min.x + slant, min.y}, {max.x + slant, min.y}, {max.x, max.y}, {min.x, max.y}};
    const Vec2 uv[4] = {{uvMin.x, uvMin.y}, {uvMax.x, uvMin.y}, {uvMax.x, uvMax.y}, {uvMin.x, uvMax.y}};
    UiSprite::EmitQuad(corners, uv, colourWord);
    ++g_textGlyphs;
}

// The codes of a line of chars characters from text.
u32 DecodeTextLine(const char* text, u32 chars, u32* codes, u32 capacity) {
    u32 n = 0;
    const char* p = text;
    while (n < chars && n < capacity && *p) codes[n++] = Utf8::Next(p);
    // Less than chars when the text ends or the buffer fills first: with room for 1024 codes, a
    // line of 1100 characters loses its last 76.
    return n;
}

// One line of codes at (x, y) in the style, left to right or (right
// alignment) from its last character back from x.
void EmitTextLine(const u32* codes, u32 count, f32 x, f32 y, const TextStyle& style, bool fromRight) {
    const Colour& c = style.colour;
    const u32 word = u32(Colour::VertexWord(Colour{u8(c.r / 2), u8(c.g / 2), u8(c.b / 2), c.a}, Ui2D::alphaFactor));
    const f32 gap = TextStyle::Gap(style);
    const f32 middle = TextStyle::FontHeight(style) / 2.0f;
    const f32 alpha = f32(c.a) / 255.0f;
    if (fromRight) {
        // x is the right edge of what is still to be drawn, so the pen moves back before a glyph
        // is drawn. From x = 100 with an advance of 10 and a gap of 1, the last glyph starts at 90
        // and the one before it ends at 89.
        for (u32 i = count; i-- > 0;) {
            const u32 code = codes[i];
            if (FrontendIcons::IsIcon(code)) {
                QueueIcon(x - FrontendIcons::kHalfSize, y + middle, code, alpha);
                x -= kTextIconAdvance + gap;
                continue;
            }
            x -= Font::GlyphAdvance(style, code);
            if (code != ' ') EmitTextGlyph(code, x, y, style, word);
            x -= gap;
        }
        return;
    }
    for (u32 i = 0; i < count; ++i) {
        const u32 code = codes[i];
        if (FrontendIcons::IsIcon(code)) {
            QueueIcon(x + FrontendIcons::kHalfSize, y + middle, code, alpha);
        } else if (code != ' ') {
            EmitTextGlyph(code, x, y, style, word);
        }
        x += CharAdvance(code, style);
    }
}

// The width of codes as UiText::Width measures text.
f32 TextCodesWidth(const TextStyle& style, const u32* codes, u32 count) {
    f32 w = 0.0f;
    for (u32 i = 0; i < count; ++i) w += Font::GlyphAdvance(style, codes[i]) + (i > 0 ? TextStyle::Gap(style) : 0.0f);
    return w;
}

// Shortens the codes of a line too wide for the box to the characters that
// fit before "..." (nothing when "..." alone does not fit).
u32 EllipsiseTextLine(u32* codes, u32 count, u32 capacity, const TextStyle& style, f32 boxWidth) {
    const f32 gap = TextStyle::Gap(style);
    const f32 dots = 3.0f * Font::GlyphAdvance(style, '.') + 2.0f * gap;
    if (dots > boxWidth) return 0;
    // w starts with the dots, and the loop runs one character past the fit, which the decrement
    // takes off again. With dots 14, box 50 and 10 a character, w goes 24, 34, 44, 54, so four are
    // counted and three kept, 44 wide.
    f32 w = dots;
    u32 kept = 0;
    while (kept < count && w < boxWidth) {
        w += CharAdvance(codes[kept], style);
        ++kept;
    }
    if (kept > 0) --kept;
    // Leaves room for the three dots when the buffer is full; capacity must be at least 3.
    if (kept + 3 > capacity) kept = capacity - 3;
    codes[kept] = codes[kept + 1] = codes[kept + 2] = '.';
    return kept + 3;
}

// A drawn line for the frame's notes: its box (within the clip), and its
// colour with the fades in force.
void NoteTextLine(const char* text, u32 chars, f32 x, f32 y, f32 width, const TextStyle& style, u32 flags) {
    const char* end = text;
    // chars counts characters, so this walk finds the end in bytes, which the note needs.
    for (u32 n = 0; n < chars && *end; ++n) Utf8::Next(end);
    bool visible = false;
    for (const char* p = text; p < end; ++p) visible = visible || (*p != ' ' && *p != '\n');
    if (!visible || width <= 0.0f) return;
    Vec2 min{(flags & kTopRight) || (flags & kMiddleRight) || (flags & kBottomRight) ? x - width : x, y};
    Vec2 max{min.x + width, y + TextStyle::FontHeight(style)};
    if (g_textClip.on) {
        min = {std::max(min.x, g_textClip.min.x), std::max(min.y, g_textClip.min.y)};
        max = {std::min(max.x, g_textClip.max.x), std::min(max.y, g_textClip.max.y)};
        if (max.x <= min.x || max.y <= min.y) return;
    }
    // Clamped because converting a float beyond the u8 range is undefined.
    const f32 a = std::clamp(f32(style.colour.a) * Ui2D::alphaFactor, 0.0f, 255.0f);
    const u8 rgba[4] = {style.colour.r, style.colour.g, style.colour.b, u8(a)};
    FrameNotes::AddText(min.x, min.y, max.x, max.y, rgba, (flags & kShadow) != 0, text, size_t(end - text));
}

void RenderTextLayout(const UiTextLayout& layout, const Vec2& position, u32 flags) {
    if (!Ui2D::MayDrawTextured()) return;
    Ui2D::SetMode(Ui2D::kTextured);
    Ui2D::SetTexture(Font::Atlas().texture);
    const TextStyle& style = layout.style;
    const f32 left = position.x, top = position.y;
    const f32 right = left + layout.boxWidth, bottom = top + layout.boxHeight;
    enum { kTop, kMiddle, kBottom } row = kTop;
    enum { kLeft, kCentre, kRight } column = kLeft;
    if (flags & kTopCentre) {
        column = kCentre;
    } else if (flags & kTopRight) {
        column = kRight;
    } else if (flags & kMiddleLeft) {
        row = kMiddle;
    } else if (flags & kMiddleCentre) {
        row = kMiddle;
        column = kCentre;
    } else if (flags & kMiddleRight) {
        row = kMiddle;
        column = kRight;
    } else if (flags & kBottomLeft) {
        row = kBottom;
    } else if (flags & kBottomCentre) {
        row = kBottom;
        column = kCentre;
    } else if (flags & kBottomRight) {
        row = kBottom;
        column = kRight;
    }
    const f32 lineHeight = TextStyle::LineHeight(style);
    const f32 fontHeight = TextStyle::FontHeight(style);
    const u32 lines = layout.lineCount;
    TextStyle shadow = style;
    Colour::Set(shadow.colour, 0, 0, 0, style.colour.a);
    static u32 codes[kTextLineCodes];
    for (u32 i = 0; i < lines; ++i) {
        f32 y = top + lineHeight * f32(i);
        // Centres the block of lines: in a box from 0 to 100, three lines of height 20 start at
        // 20, 40 and 60.
        if (row == kMiddle) y = (top + bottom) / 2.0f - lineHeight * f32(lines) / 2.0f + lineHeight * f32(i);
        // The last line sits on the bottom edge by its font height, not its line height. With a
        // font height of 16 the same three lines start at 44, 64 and 84.
        if (row == kBottom) y = bottom - lineHeight * f32(lines - i - 1) - fontHeight;
        u32 count = DecodeTextLine(layout.lineStart[i], layout.lineChars[i], codes, kTextLineCodes);
        f32 width = layout.lineWidth[i];
        // Single lines are exempt: DrawLine's box has no width, and its text would otherwise be
        // cut away entirely.
        if (!(flags & kSingleLine) && i + 1 == lines && width > layout.boxWidth) {
            count = EllipsiseTextLine(codes, count, kTextLineCodes, style, layout.boxWidth);
            width = TextCodesWidth(style, codes, count);
        }
        f32 x = left;
        if (column == kCentre) x = (left + right) / 2.0f - width / 2.0f;
        if (column == kRight) x = right;
        if (flags & kShadow) EmitTextLine(codes, count, x + kShadowOffset, y + kShadowOffset, shadow, column == kRight);
        EmitTextLine(codes, count, x, y, style, column == kRight);
        if (FrameNotes::On()) NoteTextLine(layout.lineStart[i], layout.lineChars[i], x, y, width, style, flags);
    }
}

}  // namespace

f32 CharAdvance(u32 code, const TextStyle& style) {
    const f32 advance = FrontendIcons::IsIcon(code) ? kTextIconAdvance : Font::GlyphAdvance(style, code);
    return advance + TextStyle::Gap(style);
}

f32 WidthN(const TextStyle& style, const char* text, size_t n) {
    if (!text) return 0.0f;
    f32 w = 0.0f;
    size_t i = 0;
    // n counts characters, not bytes, and the gap is added from the second one on.
    for (const char* p = text; *p && i < n; ++i) {
        const u32 code = Utf8::Next(p);
        if (i > 0) w += TextStyle::Gap(style);
        w += Font::GlyphAdvance(style, code);
    }
    return w;
}

f32 Width(const TextStyle& style, const char* text) { return WidthN(style, text, size_t(-1)); }

f32 SizeForHeight(const Vec2& a, const Vec2& b) { return (b.y - a.y) / 1.8188144f; }

void Render(const UiTextLayout& layout, const Vec2& position, u32 flags) { RenderTextLayout(layout, position, flags); }

void RenderClipped(const UiTextLayout& layout, const Vec2& position, const Vec2& clipMin, const Vec2& clipMax,
                   u32 flags) {
    TextClipScope clip(clipMin, clipMax);
    RenderTextLayout(layout, position, flags);
}

void DrawLine(const Vec2& position, const TextStyle& style, const char* text, u32 flags) {
    static UiTextLayout layout;
    // With a box of no size, left, centre and right alignment all work from position itself.
    UiTextLayout::LayoutLine(layout, text, style, 0.0f, 0.0f);
    RenderTextLayout(layout, position, flags | kSingleLine);
}

void Draw(const Vec2& p0, const Vec2& p1, const TextStyle& style, const char* text, u32 flags) {
    static UiTextLayout layout;
    const f32 w = p1.x - p0.x, h = p1.y - p0.y;
    if (flags & kWrap) {
        UiTextLayout::LayoutWrapped(layout, text, style, w, h);
    } else {
        UiTextLayout::LayoutLine(layout, text, style, w, h);
    }
    RenderTextLayout(layout, p0, flags);
}

void DrawLineClipped(const Vec2& position, const TextStyle& style, const char* text, const Vec2& clipMin,
                     const Vec2& clipMax, u32 flags) {
    TextClipScope clip(clipMin, clipMax);
    DrawLine(position, style, text, flags);
}

void DrawInBox(const Vec2& p0, const Vec2& p1, const TextStyle& style, const char* text, const Vec2& clipMin,
               const Vec2& clipMax, u32 flags) {
    TextClipScope clip(clipMin, clipMax);
    Draw(p0, p1, style, text, flags);
}

void DrawFitted(const Vec2& p0, const Vec2& p1, const TextStyle& style, const char* text, const Vec2& clipMin,
                const Vec2& clipMax, u32 flags) {
    // A copy, so the caller's style keeps its scaleX. Only the width shrinks, 5% a step; after the
    // limit of 200 steps scaleX is about 0.000035 of what it was.
    TextStyle fitted = style;
    const f32 box = p1.x - p0.x;
    // A box of no width would never be reached.
    for (int i = 0; i < 200 && box < Width(fitted, text); ++i) fitted.scaleX *= 0.95f;
    DrawInBox(p0, p1, fitted, text, clipMin, clipMax, flags);
}

size_t OffsetChars(const char* text, i32 offset, char* out, size_t outSize) {
    if (!out || outSize == 0) return 0;
    size_t n = 0;
    const char* p = text ? text : "";
    while (*p) {
        // A negative offset wraps in u32 and the cut to 16 bits brings it back: 66 with offset -1
        // gives 65.
        const u32 code = u32(u16(Utf8::Next(p) + u32(offset)));
        char bytes[8];
        const u32 len = Utf8::Encode(bytes, code);
        // Stops before a character that would not fit whole with the terminator.
        if (n + len + 1 > outSize) break;
        std::memcpy(out + n, bytes, len);
        n += len;
    }
    out[n] = '\0';
    return n;
}

size_t OffsetCharsInPlace(char* text, i32 offset, size_t capacity) {
    // Reads from a copy because a shifted character may take more bytes than before ('z' plus 10
    // is 132, two bytes in UTF-8), and the output would overrun the text still to be read.
    char copy[kTextLineCodes];
    const size_t length = std::strlen(text);
    // Text of 1024 bytes or more does not fit the copy with its terminator and stays unshifted.
    if (length >= sizeof copy) return length;
    std::memcpy(copy, text, length + 1);
    return OffsetChars(copy, offset, text, capacity);
}

u64 GlyphsEmitted() { return g_textGlyphs; }

}  // namespace UiText
