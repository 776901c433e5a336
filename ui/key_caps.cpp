#include "ui/key_caps.h"

#include <algorithm>
#include <cstring>

#include "core/input/pads.h"
#include "core/text/text.h"
#include "core/text/text_ids.h"
#include "ui/menu_drawer.h"
#include "ui/shapes.h"
#include "ui/text_draw.h"
#include "ui/text_style.h"

namespace KeyCaps {

namespace {

// The label's size against the cap's height, the padding either side.
constexpr f32 kLabelShare = 0.7f;
constexpr f32 kPadding = 0.006f;

TextStyle LabelStyle(f32 h, f32 alpha) {
    // The font's height at a known size gives the points of the label.
    constexpr f32 kProbePoints = 14.0f;
    const Colour colour{20, 20, 24, u8(255.0f * std::clamp(alpha, 0.0f, 1.0f))};
    const f32 probe = TextStyle::FontHeight(TextStyle::Sized(kProbePoints, colour));
    const f32 points = probe > 0.0f ? kProbePoints * h * kLabelShare / probe : kProbePoints;
    return TextStyle::Sized(std::max(6.0f, points), colour);
}

// The player whose pad the caps follow; -1 the last press.
i32 g_followed = -1;

bool Arrows(char glyph) { return glyph == 'u' || glyph == 'l' || glyph == 'U'; }

}  // namespace

bool Shown() { return g_followed >= 0 ? Pads::KeyboardPad(g_followed) : Pads::KeyboardPrompts(); }

void FollowPad(i32 player) { g_followed = player; }

const char* Label(char glyph) {
    switch (glyph) {
    case 'A': return Text::Lookup(TextIds::KeyCap::kEnter);
    case 'B': return Text::Lookup(TextIds::KeyCap::kEscape);
    case 'X':
    case 'Y': return Text::Lookup(TextIds::KeyCap::kTab);
    case 'd': return Text::Lookup(TextIds::KeyCap::kDelete);
    case 'n': return Text::Lookup(TextIds::KeyCap::kKeypad);
    case 'C': return "C";
    case 'V': return "V";
    default: return nullptr;
    }
}

bool Known(char glyph) { return Arrows(glyph) || Label(glyph) != nullptr; }

f32 Width(char glyph, f32 h) {
    if (glyph == 'U') return 2.0f * h;
    if (Arrows(glyph)) return h;
    const char* label = Label(glyph);
    if (!label) return h;
    return std::max(h, UiText::Width(LabelStyle(h, 1.0f), label) + 2.0f * kPadding);
}

void Draw(const Vec2& min, const Vec2& max, char glyph, f32 alpha) {
    const f32 a = std::clamp(alpha, 0.0f, 1.0f);
    const f32 h = max.y - min.y;
    // The cap: a dark rim, a light face, a darker lower lip.
    UiRect::Draw(min, max, Colour{60, 60, 66, u8(255.0f * a)}, 0);
    const f32 rim = std::max(0.001f, h * 0.08f);
    UiRect::Draw(Vec2{min.x + rim, min.y + rim}, Vec2{max.x - rim, max.y - 2.0f * rim},
                 Colour{228, 228, 232, u8(255.0f * a)}, 0);
    const Vec2 centre{(min.x + max.x) * 0.5f, (min.y + max.y - rim) * 0.5f};
    // Arrow keys: up over down in the middle, left and right beside them.
    const f32 size = h * 0.15f, step = h * 0.2f;
    if (glyph == 'u' || glyph == 'U') {
        UiMenuDrawer::DrawArrow(Vec2{centre.x, centre.y - step}, 0, size, 0.1f);
        UiMenuDrawer::DrawArrow(Vec2{centre.x, centre.y + step}, 1, size, 0.1f);
    }
    if (glyph == 'l' || glyph == 'U') {
        const f32 side = glyph == 'U' ? h * 0.55f : step;
        UiMenuDrawer::DrawArrow(Vec2{centre.x - side, centre.y}, 2, size, 0.1f);
        UiMenuDrawer::DrawArrow(Vec2{centre.x + side, centre.y}, 3, size, 0.1f);
    }
    if (const char* label = Label(glyph)) {
        TextStyle style = LabelStyle(h, a);
        TextStyle::FitWidth(style, label, max.x - min.x - 2.0f * kPadding);
        UiText::Draw(Vec2{min.x, min.y}, Vec2{max.x, max.y - rim}, style, label,
                     UiText::kMiddleCentre | UiText::kSingleLine);
    }
}

}  // namespace KeyCaps
