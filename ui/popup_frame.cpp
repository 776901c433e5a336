#include "ui/popup_frame.h"

#include "core/shell/game_flags.h"
#include "core/tweak/tweak_kinds.h"
#include "ui/button_prompts.h"
#include "ui/safe_area.h"
#include "ui/shapes.h"

namespace Popup {

namespace {

TweakFloat g_backgroundFade("ui/popup/background_fade", 0.6136f, 0.0f, 1.0f);
TweakFloat g_borderSize("ui/popup/border_size", 0.0069f, 0.0f, 0.05f);
TweakFloat g_borderColour("ui/popup/border_col", 1.0f, 0.0f, 1.0f);
TweakFloat g_windowColour("ui/popup/window_col", 0.0f, 0.0f, 1.0f);
TweakBool g_buttonBar("ui/popup/button_bar", true);
TweakFloat g_buttonBarSize("ui/popup/button_bar_size", 0.0057f, 0.0f, 0.01f);
TweakFloat g_buttonBarColour("ui/popup/button_bar_col", 0.4144f, 0.0f, 1.0f);

// The bar's distance above the prompt line.
constexpr f32 kButtonBarGap = 0.008f;

Colour Grey(f32 level, f32 alpha) {
    Colour c;
    Colour::SetGrey(c, level, alpha);
    return c;
}

}  // namespace

f32 DrawFrame(const Vec2& min, const Vec2& max, f32 alpha, u32 flags) {
    if (alpha < 0.0f) alpha = 0.0f;
    if (alpha > 1.0f) alpha = 1.0f;
    if (Game::flags & Game::kFlagFrontend) {
        Vec2 screenMin, screenMax;
        UiSafeArea::Get43(screenMin, screenMax, true);
        UiRect::Draw(screenMin, screenMax, Grey(0.0f, g_backgroundFade.Get() * alpha), 0);
    }
    const f32 b = g_borderSize.Get();
    const Colour border = Grey(g_borderColour.Get(), alpha);
    UiRect::Draw(Vec2{min.x - b, min.y - b}, Vec2{max.x + b, min.y}, border, 0);
    UiRect::Draw(Vec2{min.x - b, max.y}, Vec2{max.x + b, max.y + b}, border, 0);
    UiRect::Draw(Vec2{min.x - b, min.y}, Vec2{min.x, max.y}, border, 0);
    UiRect::Draw(Vec2{max.x, min.y}, Vec2{max.x + b, max.y}, border, 0);
    UiRect::Draw(min, max, Grey(g_windowColour.Get(), alpha), 0);
    const f32 barBottom = ButtonPrompts::StandardLineY() - kButtonBarGap;
    const f32 barTop = barBottom - g_buttonBarSize.Get();
    if (!(flags & kNoButtonBar) && g_buttonBar.Get()) {
        UiRect::Draw(Vec2{min.x, barTop}, Vec2{max.x, barBottom}, Grey(g_buttonBarColour.Get(), alpha), 0);
    }
    return barTop;
}

}  // namespace Popup
