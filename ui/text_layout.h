// A text broken into lines (at most 64) for one draw: where each line
// starts, how many characters it holds and how wide it is, with the style
// and the box it was laid out for.
#pragma once

#include "core/types.h"
#include "ui/text_style.h"

struct UiTextLayout {
    static constexpr u32 kMaxLines = 64;

    const char* lineStart[kMaxLines] = {};
    u32 lineChars[kMaxLines] = {};
    f32 lineWidth[kMaxLines] = {};
    u32 lineCount = 0;
    TextStyle style;
    f32 boxWidth = 0.0f;
    f32 boxHeight = 0.0f;

    // One line holding the whole text.
    static void LayoutLine(UiTextLayout& layout, const char* text, const TextStyle& style, f32 width, f32 height);
    // Word wrapping into the box; a word wider than the box on an empty line
    // is broken; when the box fills before the text ends, the last line
    // takes the rest unbroken.
    static void LayoutWrapped(UiTextLayout& layout, const char* text, const TextStyle& style, f32 width, f32 height);
    // The height of the text word-wrapped at the width, each paragraph (up
    // to a '\n') starting a line of its own; an empty paragraph is a line.
    static f32 WrappedHeight(const char* text, const TextStyle& style, f32 width);
};
