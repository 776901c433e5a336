#include "hud/race_screen_draw.h"

#include <cmath>
#include <cstdio>

#include "ui/button_prompts.h"
#include "ui/draw_2d.h"
#include "ui/menu_screen.h"
#include "ui/safe_area.h"
#include "ui/shapes.h"
#include "ui/text_draw.h"
#include "ui/text_style.h"

namespace RacePage {

namespace race_page_draw {
constexpr f32 kSubtitleLeft = 0.06f;
constexpr f32 kSubtitleTop = 0.075f;
constexpr f32 kSubtitlePoints = 14.0f;
// The opacity of the dark backing under a rider's name, as under the times.
constexpr f32 kNameBacking = 0.7f;
}  // namespace race_page_draw
using namespace race_page_draw;

f32 Begin(const char* title, const char* subtitle, f32 transition) {
    Ui::DrawFadeBox(title, transition);
    const f32 saved = Ui2D::alphaFactor;
    const f32 alpha = 1.0f - std::fabs(transition);
    Ui2D::alphaFactor = saved * (alpha > 0.0f ? alpha : 0.0f);
    if (subtitle && subtitle[0]) {
        // Below the top bar's strip when a frontend page shows the screen.
        // On the dark panel of the race's pages: the sky and the
        // background's bands behind it are as light as the text.
        const Vec2 at{UiSafeArea::Left(false) + kSubtitleLeft, MenuScreen::BelowTopBar(UiSafeArea::Top() + kSubtitleTop)};
        const TextStyle style = TextStyle::Sized(kSubtitlePoints, Colours::lightGrey204);
        Ui::DrawDarkPanel(at, Vec2{at.x + UiText::Width(style, subtitle), at.y + TextStyle::FontHeight(style)});
        UiText::DrawLine(at, style, subtitle, UiText::kShadow);
    }
    return saved;
}

void End(f32 savedAlpha) { Ui2D::alphaFactor = savedAlpha; }

void Prompts(bool isTop, const char* const* texts, const char* glyphs, i32 count) {
    if (!isTop) return;
    ButtonPrompts::AddAt(0.0f);
    for (i32 i = 0; i < count; ++i) ButtonPrompts::Add(texts[i], glyphs[i], 0.0f);
    ButtonPrompts::Draw();
}

void NumberBox(const Vec2& min, const Vec2& max, const Colour& fill, i32 number, f32 points, const Vec2& clipMin,
               const Vec2& clipMax) {
    UiRect::DrawClipped(min, max, clipMin, clipMax, fill, 0);
    char text[16];
    std::snprintf(text, sizeof text, "%d", int(number));
    UiText::DrawInBox(min, max, TextStyle::Sized(points, Colours::white), text, clipMin, clipMax, UiText::kMiddleCentre);
}

void NameOnBacking(const Vec2& min, const Vec2& max, const TextStyle& style, const char* name, const Vec2& clipMin,
                   const Vec2& clipMax, u32 flags) {
    if (name[0]) {
        const f32 margin = TextStyle::Gap(style);
        const f32 right = std::fmin(max.x, min.x + UiText::Width(style, name) + 2.0f * margin);
        UiRect::DrawClipped(Vec2{min.x - margin, min.y}, Vec2{right, max.y}, clipMin, clipMax,
                            Colour{0, 0, 0, u8(255.0f * kNameBacking)}, 0);
    }
    UiText::DrawInBox(min, max, style, name, clipMin, clipMax, flags);
}

}  // namespace RacePage
