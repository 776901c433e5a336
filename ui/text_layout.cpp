/*
 * Splits a text into lines for a box, recording for each its start, character count and width in a
 * UiTextLayout. LayoutLine takes the text as one line, LayoutWrapped fills lines word by word, and
 * WrappedHeight runs the latter on each paragraph to add up a height. The starts are pointers into
 * the caller's text, which must therefore stay alive and unchanged as long as the layout is used.
 */
#include "ui/text_layout.h"

#include <string>

#include "core/text/utf8.h"
#include "ui/text_draw.h"

namespace {

// One line's start, characters and width.
void PutLayoutLine(UiTextLayout& layout, const char* start, u32 chars, f32 width) {
    // There is no bounds check here: the caller must make sure that lineCount is below kMaxLines.
    const u32 i = layout.lineCount++;
    layout.lineStart[i] = start;
    layout.lineChars[i] = chars;
    layout.lineWidth[i] = width;
}

void BeginLayout(UiTextLayout& layout, const TextStyle& style, f32 width, f32 height) {
    layout.lineCount = 0;
    layout.style = style;
    layout.boxWidth = width;
    layout.boxHeight = height;
}

// Only the space separates words; a tab counts as part of one.
bool IsLayoutBlank(const char* p) { return *p == ' '; }

// A line break the text itself holds (the texts' "\n").
bool IsLayoutBreak(const char* p) { return *p == '\n'; }

}  // namespace

// The width is only stored, not used to cut, and a newline does not end the line.
void UiTextLayout::LayoutLine(UiTextLayout& layout, const char* text, const TextStyle& style, f32 width, f32 height) {
    BeginLayout(layout, style, width, height);
    if (!text) text = "";
    PutLayoutLine(layout, text, u32(Utf8::Length(text)), UiText::Width(style, text));
}

void UiTextLayout::LayoutWrapped(UiTextLayout& layout, const char* text, const TextStyle& style, f32 width,
                                 f32 height) {
    BeginLayout(layout, style, width, height);
    if (!text) text = "";
    const f32 lineHeight = TextStyle::LineHeight(style);
    const f32 gap = TextStyle::Gap(style);
    // The gap is included because each space is followed by another character or by the next step.
    const f32 spaceWidth = Font::GlyphAdvance(style, ' ') + gap;
    const char* p = text;
    bool full = false;
    while (*p && layout.lineCount < kMaxLines && !full) {
        const char* start = p;
        u32 chars = 0;
        f32 lineWidth = 0.0f;
        while (*p) {
            // One step: the gap after what the line holds, the leading
            // spaces, then the word.
            const char* q = p;
            f32 step = chars > 0 ? gap : 0.0f;
            u32 stepChars = 0;
            f32 spaces = 0.0f;
            while (IsLayoutBlank(q)) {
                spaces += spaceWidth;
                ++stepChars;
                ++q;
            }
            step += spaces;
            const char* word = q;
            while (*q && !IsLayoutBlank(q) && !IsLayoutBreak(q)) {
                step += UiText::CharAdvance(Utf8::Next(q), style);
                ++stepChars;
            }
            // Spaces and the word after them are taken or refused together. A refused step leaves
            // p before the spaces, so the next line can drop them.
            if (lineWidth + step <= width) {
                lineWidth += step;
                chars += stepChars;
                p = q;
                // The break is stepped over and not counted, so a break at the start of a line
                // gives an empty line of 0 characters.
                if (IsLayoutBreak(p)) {
                    ++p;
                    break;
                }
                continue;
            }
            if (chars == 0) {
                // A word wider than the box on an empty line is broken at the
                // character that crosses the box; at least one character goes
                // on the line, so that the text always moves on.
                f32 w = spaces;
                // A space is one byte, so the distance in bytes is the number of spaces.
                u32 c = u32(word - p);
                const char* r = word;
                while (*r && !IsLayoutBreak(r)) {
                    const char* next = r;
                    const f32 a = UiText::CharAdvance(Utf8::Next(next), style);
                    // With advances of 4 in a box of 10, the third character would reach 12, so
                    // two go on the line. The test on r lets the first through whatever its width.
                    if (w + a >= width && r != word) break;
                    w += a;
                    ++c;
                    r = next;
                    if (w >= width) break;
                }
                chars = c;
                lineWidth = w;
                p = r;
            } else {
                while (IsLayoutBlank(p)) ++p;
                // A break right after the dropped spaces is used up by this wrap; otherwise it
                // would add an empty line.
                if (IsLayoutBreak(p)) ++p;
            }
            break;
        }
        PutLayoutLine(layout, start, chars, lineWidth);
        // Full once one more line would reach the box height: with lines of 10 in a box of 35, two
        // lines go on (30 is below 35) and three stop (40).
        if (f32(layout.lineCount) * lineHeight >= height - lineHeight) full = true;
    }
    if (full && *p && layout.lineCount > 0) {
        // The box is full: the last line takes the rest of the text.
        const u32 last = layout.lineCount - 1;
        // The count runs to the end of the text, so this line can be wider than the box.
        layout.lineChars[last] = u32(Utf8::Length(layout.lineStart[last]));
        layout.lineWidth[last] = UiText::Width(style, layout.lineStart[last]);
    }
}

f32 UiTextLayout::WrappedHeight(const char* text, const TextStyle& style, f32 width) {
    const std::string message = text ? text : "";
    f32 height = 0.0f;
    size_t from = 0;
    // The test includes the size itself, so an empty text, or one ending in a newline, still
    // yields a last empty paragraph. "a" and a newline give two lines.
    while (from <= message.size()) {
        size_t end = message.find('\n', from);
        if (end == std::string::npos) end = message.size();
        const std::string paragraph = message.substr(from, end - from);
        UiTextLayout layout;
        // The layout points into paragraph, which dies with this pass, so just its line count is
        // used. An empty paragraph lays out no line and is counted as one.
        LayoutWrapped(layout, paragraph.c_str(), style, width, 1.0f);
        height += f32(layout.lineCount > 0 ? layout.lineCount : 1) * TextStyle::LineHeight(style);
        from = end + 1;
    }
    return height;
}
