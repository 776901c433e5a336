// The on-screen keyboard as drawn: the text line above the grid of keys,
// the key under the cursor lit, the action keys' labels in the player's
// language.
#include "core/text/text.h"
#include "core/text/text_ids.h"
#include "core/text/utf8.h"
#include "core/tweak/tweak_kinds.h"
#include "ui/draw_2d.h"
#include "ui/shapes.h"
#include "ui/text_draw.h"
#include "ui/text_entry.h"

namespace {

// AddChar measures at its own 16 points, so a change here alters how the text looks, not how much
// of it is accepted.
TweakFloat g_teTextFontSize("ui/textentry/textfontsize", 16.2f, 10.0f, 25.0f);

constexpr f32 kKeyPoints = 18.0f;
constexpr f32 kActionPoints = 15.0f;
constexpr f32 kKeyGap = 0.002f;
constexpr f32 kTextLineKeys = 1.2f;
// In key heights: the text line takes 1.2, the grid starts at 1.5, and its five rows end at 6.5,
// the height GridHeight gives. A change here must be matched there.
constexpr f32 kGridTopKeys = 1.5f;
// With blink running from 0 to 14, the cursor shows for ten ticks and is hidden for five.
constexpr i32 kBlinkShown = 10;
constexpr Colour kKeyColour{60, 60, 60, 255};
constexpr Colour kLineColour{40, 40, 40, 255};

// The keys of a row as (first column, columns spanned).
struct Span {
    i32 first, count;
};
// Every column of a wide key gives the same span, so row 3, column 8 gives first 6, count 4. The
// bounds must agree with the moves in MoveRight and MoveLeft.
Span KeySpan(i32 row, i32 column) {
    if (row < 3) return {column, 1};
    if (row == 3) return column < 6 ? Span{column, 1} : Span{6, 4};
    if (column < TextEntry::kSymbolsColumn) return {0, 3};
    if (column < TextEntry::kDeleteColumn) return {3, 3};
    if (column < TextEntry::kDoneColumn) return {6, 2};
    return {8, 2};
}

const char* Label(TextId id) {
    const char* t = Text::Lookup(id);
    return t ? t : "";
}

}  // namespace

// All sizes follow from width: 0.2 gives scale 0.5 and keys 0.02 wide. The alpha is clamped to
// 0..1 and multiplied into the shared factor, so it combines with a fade already set; the factor
// must be put back at the end, or later drawing would stay faded.
void TextEntry::Draw(const Vec2& position, f32 width, f32 alpha) const {
    const f32 scale = width / GridWidth();
    const f32 key = kKeySize * scale, gap = kKeyGap * scale;
    const f32 saved = Ui2D::alphaFactor;
    Ui2D::alphaFactor = saved * (alpha < 0.0f ? 0.0f : (alpha > 1.0f ? 1.0f : alpha));

    // The text line and its blinking cursor.
    const Vec2 lineMin = position, lineMax{position.x + width, position.y + kTextLineKeys * key};
    UiRect::Draw(lineMin, lineMax, kLineColour, 0);
    const TextStyle textStyle = TextStyle::Sized(g_teTextFontSize.Get() * scale, Colours::white);
    const Vec2 textMin{lineMin.x + 0.005f * scale, lineMin.y}, textMax{lineMax.x - 0.005f * scale, lineMax.y};
    UiText::Draw(textMin, textMax, textStyle, text, UiText::kMiddleLeft | UiText::kSingleLine);
    if (blink < kBlinkShown) {
        // Width counts no gap after the last character, so one is added to keep the bar off the
        // text.
        const Vec2 after{textMin.x + UiText::Width(textStyle, text) + TextStyle::Gap(textStyle), textMin.y};
        UiText::Draw(after, textMax, textStyle, "|", UiText::kMiddleLeft | UiText::kSingleLine);
    }

    // The keys, one span at a time.
    const f32 gridTop = position.y + kGridTopKeys * key;
    const Span lit = KeySpan(row, column);
    for (i32 r = 0; r < kRows; ++r) {
        // The loop has no step of its own: each pass moves c to the end of the key just drawn, so
        // row 4 goes 0, 3, 6, 8 and stops at 10. Both ways out of the body must do so, or the loop
        // would not end.
        for (i32 c = 0; c < kColumns;) {
            const Span span = KeySpan(r, c);
            const Vec2 min{position.x + f32(span.first) * key + gap, gridTop + f32(r) * key + gap};
            const Vec2 max{position.x + f32(span.first + span.count) * key - gap, gridTop + f32(r + 1) * key - gap};
            // Comparing first columns lights the whole key wherever in it the cursor stands.
            const bool isLit = r == row && span.first == lit.first;
            UiRect::Draw(min, max, isLit ? Colours::darkRed : kKeyColour, 0);
            char label[16] = {};
            f32 points = kKeyPoints;
            Colour colour = Colours::white;
            if (r < 3 || (r == 3 && c < 6)) {
                // Encode returns the bytes written, which is where the terminator goes.
                label[Utf8::Encode(label, KeyChar(r, c))] = '\0';
            } else {
                points = kActionPoints;
                TextId id = TextIds::kKeySpace;
                if (r == 4) {
                    const TextId ids[] = {TextIds::kKeyShift, TextIds::kKeySymbols, TextIds::kKeyDelete,
                                          TextIds::kKeyDone};
                    const i32 which = span.first == 0 ? 0 : (span.first == 3 ? 1 : (span.first == 6 ? 2 : 3));
                    id = ids[which];
                    // Yellow marks a switch that is on, apart from the red of the key under the
                    // cursor.
                    if ((which == 0 && shift) || (which == 1 && symbols)) colour = Colours::yellow;
                }
                const char* word = Label(id);
                UiText::Draw(min, max, TextStyle::Sized(points * scale, colour), word,
                             UiText::kMiddleCentre | UiText::kSingleLine);
                c = span.first + span.count;
                continue;
            }
            UiText::Draw(min, max, TextStyle::Sized(points * scale, colour), label,
                         UiText::kMiddleCentre | UiText::kSingleLine);
            c = span.first + span.count;
        }
    }
    Ui2D::alphaFactor = saved;
}
