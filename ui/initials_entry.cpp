/*
 * Edits three letters held as numbers, 0 to 25 for 'A' to 'Z' and 26 for the blank. HandleInput
 * changes the slot, starts a roll or takes typed letters. Update runs the rolls down and steps a
 * letter when its roll ends, and Draw works out from the same numbers where the old and the next
 * letter stand.
 */
#include "ui/initials_entry.h"

#include "core/input/input_history.h"
#include "core/tweak/tweak_kinds.h"
#include "ui/clip.h"
#include "ui/draw_2d.h"
#include "ui/screen.h"
#include "ui/shapes.h"
#include "ui/text_draw.h"
#include "ui/ui_services.h"

namespace {

TweakFloat g_ieHeightRatio("ui/initials_entry/height_ratio", 0.4604f, 0.0f, 1.0f);
TweakFloat g_ieFontRatio("ui/initials_entry/font_ratio", 100.0f, 0.0f, 100.0f);

constexpr f32 kRollStep = 1.0f / 6.0f;
constexpr f32 kFrame = 0.003f;
constexpr Colour kSlotColour{40, 40, 40, 255};

// The values form a ring: up goes from 'Z' (25) to the blank (26) and on to 'A' (0), down the
// other way.
i32 Step(i32 letter, bool up) {
    if (up) return letter == InitialsEntry::kBlank ? 0 : letter + 1;
    return letter == 0 ? InitialsEntry::kBlank : letter - 1;
}

char CharOf(i32 letter) { return letter >= 0 && letter < InitialsEntry::kBlank ? char('A' + letter) : ' '; }

}  // namespace

void InitialsEntry::Clear() {
    for (i32 i = 0; i < kSlots; ++i) {
        letters[i] = 0;
        rollUp[i] = 0;
        roll[i] = 0.0f;
    }
    slot = 0;
}

void InitialsEntry::SetText(const char* text) {
    // Nothing is read past the terminator: a B followed by a space gives 1, 26 and 0.
    bool ended = text == nullptr;
    for (i32 i = 0; i < kSlots; ++i) {
        const char c = ended ? '\0' : text[i];
        if (c == '\0') ended = true;
        letters[i] = c >= 'A' && c <= 'Z' ? c - 'A' : (c == ' ' ? kBlank : 0);
    }
}

void InitialsEntry::GetText(char out[kSlots]) const {
    for (i32 i = 0; i < kSlots; ++i) out[i] = CharOf(letters[i]);
}

void InitialsEntry::HandleInput(u32 event) {
    if (event & ScreenEvent::kLeft) {
        slot = slot == 0 ? kSlots - 1 : slot - 1;
        UiCue::Play(UiCue::kItemChanged);
    } else if (event & ScreenEvent::kRight) {
        slot = slot == kSlots - 1 ? 0 : slot + 1;
        UiCue::Play(UiCue::kItemChanged);
    } else if ((event & (ScreenEvent::kUp | ScreenEvent::kDown)) && roll[slot] == 0.0f) {
        // The down event rolls upward to the next letter, 'A' to 'B'. A slot still rolling takes
        // no new roll.
        rollUp[slot] = (event & ScreenEvent::kDown) ? 1 : 0;
        roll[slot] = 1.0f;
        UiCue::Play(UiCue::kCursorMoved);
    }
    // Empties the queue of typed characters, skipping those that are not letters. From slot 0,
    // abcd fills the three slots and then puts D over the A.
    for (u32 c = InputHistory::Pop(); c != 0; c = InputHistory::Pop()) {
        if (c >= 'a' && c <= 'z') c -= 'a' - 'A';
        if (c < 'A' || c > 'Z') continue;
        letters[slot] = i32(c - 'A');
        slot = slot == kSlots - 1 ? 0 : slot + 1;
    }
}

void InitialsEntry::Update() {
    for (i32 i = 0; i < kSlots; ++i) {
        if (roll[i] == 0.0f) continue;
        roll[i] -= kRollStep;
        // Less than one step left counts as finished, because rest is tested as exactly 0 and
        // rounding could miss it. During a roll GetText still gives the old letter.
        if (roll[i] < kRollStep) {
            roll[i] = 0.0f;
            letters[i] = Step(letters[i], rollUp[i] != 0);
        }
    }
}

void InitialsEntry::Draw(const Vec2& min, const Vec2& max, f32 alpha) const {
    const f32 saved = Ui2D::alphaFactor;
    Ui2D::alphaFactor = saved * (alpha < 0.0f ? 0.0f : (alpha > 1.0f ? 1.0f : alpha));
    const f32 width = (max.x - min.x) / f32(kSlots), height = max.y - min.y;
    const f32 letterHeight = g_ieHeightRatio.Get() * height;
    // The font's points for that height, scaled by the ratio (100: as is).
    TextStyle style = TextStyle::Sized(1.0f, Colours::white);
    const f32 unit = TextStyle::FontHeight(style);
    // The height at size 1 converts the wanted height to points: 0.046 over 0.002 gives 23. A font
    // height of 0 would divide by zero, so 10 is used.
    const f32 points = unit > 0.0f ? letterHeight / unit * g_ieFontRatio.Get() / 100.0f : 10.0f;
    style = TextStyle::Sized(points, Colours::white);
    for (i32 i = 0; i < kSlots; ++i) {
        const Vec2 a{min.x + f32(i) * width, min.y}, b{a.x + width, max.y};
        // The slot is drawn over this white box, inset by kFrame, which leaves a border showing.
        if (i == slot) UiRect::Draw(a, b, Colours::white, 0);
        const f32 f = i == slot ? kFrame : 0.0f;
        const Vec2 inA{a.x + f + 0.002f, a.y + f}, inB{b.x - f - 0.002f, b.y - f};
        UiRect::Draw(inA, inB, kSlotColour, 0);
        char letter[2] = {CharOf(letters[i]), '\0'};
        if (roll[i] == 0.0f) {
            UiText::DrawInBox(inA, inB, style, letter, inA, inB, UiText::kMiddleCentre | UiText::kSingleLine);
            continue;
        }
        // Moved out by the part of the roll done; the next letter follows
        // from the other side (up: the old one leaves upward).
        const f32 done = (1.0f - roll[i]) * height;
        const f32 sign = rollUp[i] ? -1.0f : 1.0f;
        char next[2] = {CharOf(Step(letters[i], rollUp[i] != 0)), '\0'};
        const Vec2 outA{inA.x, inA.y + sign * done}, outB{inB.x, inB.y + sign * done};
        UiText::DrawInBox(outA, outB, style, letter, inA, inB, UiText::kMiddleCentre | UiText::kSingleLine);
        const Vec2 nextA{inA.x, outA.y - sign * height}, nextB{inB.x, outB.y - sign * height};
        UiText::DrawInBox(nextA, nextB, style, next, inA, inB, UiText::kMiddleCentre | UiText::kSingleLine);
    }
    Ui2D::alphaFactor = saved;
}
