/*
 * Draws the pop-up window from plain rectangles and a line of title text, and measures the text
 * that goes inside. DrawFrame goes through DrawWindow, while DrawFrameWithBar calls the same body
 * drawing with a bar position of its own. The rectangles carry the window's alpha in their
 * colours; the title takes it through the shared Ui2D::alphaFactor. Sizes and grey levels come
 * from tweaks read on each call, so a change shows at the next draw. DescriptionHeight gives the
 * line count that DescriptionFlags needs, so it is called first.
 */
#include "ui/popup_frame.h"

#include <cstring>

#include "core/shell/app.h"
#include "core/shell/game_flags.h"
#include "core/tweak/tweak_kinds.h"
#include "graphics/frame_notes.h"
#include "ui/button_prompts.h"
#include "ui/safe_area.h"
#include "ui/draw_2d.h"
#include "ui/shapes.h"
#include "ui/text_draw.h"
#include "ui/text_layout.h"

namespace Popup {

namespace {

TweakFloat g_backgroundFade("ui/popup/background_fade", 0.6136f, 0.0f, 1.0f);
TweakFloat g_borderSize("ui/popup/border_size", 0.0069f, 0.0f, 0.05f);
TweakFloat g_borderColour("ui/popup/border_col", 1.0f, 0.0f, 1.0f);
TweakFloat g_windowColour("ui/popup/window_col", 0.0f, 0.0f, 1.0f);
TweakBool g_buttonBar("ui/popup/button_bar", true);
TweakFloat g_buttonBarSize("ui/popup/button_bar_size", 0.0057f, 0.0f, 0.01f);
TweakFloat g_buttonBarColour("ui/popup/button_bar_col", 0.4144f, 0.0f, 1.0f);
TweakFloat g_titleSize("ui/popup/titlesize", 20.0f, 10.0f, 30.0f);
TweakFloat g_titleYGap("ui/popup/titleygap", 0.01f, 0.0f, 0.1f);
TweakFloat g_titleXGap("ui/popup/titlexgap", 0.01f, 0.0f, 0.1f);


Colour Grey(f32 level, f32 alpha) {
    Colour c;
    Colour::SetGrey(c, level, alpha);
    return c;
}

f32 Clamp01(f32 v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

TextStyle TitleStyle() { return TextStyle::Sized(g_titleSize.Get(), Colours::white); }

// The screen behind, dimmed (in the frontend).
void DimBehind(f32 alpha) {
    Vec2 screenMin, screenMax;
    UiSafeArea::Get43(screenMin, screenMax, true);
    // Clamped here because DrawWindow passes its dimAlpha on as given.
    UiRect::Draw(screenMin, screenMax, Grey(0.0f, g_backgroundFade.Get() * Clamp01(alpha)), 0);
}

// The border strips, the body and the bar above the prompts.
void DrawBody(const Vec2& min, const Vec2& max, f32 alpha, u32 flags, f32 barTop) {
    // The border lies outside the rectangle: at 0.0069, a window from x 0.2 to 0.8 covers 0.1931
    // to 0.8069 on screen.
    const f32 b = g_borderSize.Get();
    const Colour border = Grey(g_borderColour.Get(), alpha);
    // The top and bottom strips take in the corners and the side strips stop at the window's
    // edges. No two strips overlap, which would show as denser corners while the window is partly
    // transparent.
    UiRect::Draw(Vec2{min.x - b, min.y - b}, Vec2{max.x + b, min.y}, border, 0);
    UiRect::Draw(Vec2{min.x - b, max.y}, Vec2{max.x + b, max.y + b}, border, 0);
    UiRect::Draw(Vec2{min.x - b, min.y}, Vec2{min.x, max.y}, border, 0);
    UiRect::Draw(Vec2{max.x, min.y}, Vec2{max.x + b, max.y}, border, 0);
    UiRect::Draw(min, max, Grey(g_windowColour.Get(), alpha), 0);
    FrameNotes::AddBox("window", min.x, min.y, max.x, max.y);
    // Either the caller's flag or the tweak can turn the bar off.
    if (!(flags & kNoButtonBar) && g_buttonBar.Get()) {
        UiRect::Draw(Vec2{min.x, barTop}, Vec2{max.x, barTop + g_buttonBarSize.Get()}, Grey(g_buttonBarColour.Get(), alpha),
                     0);
    }
}

}  // namespace

f32 ButtonBarSize() { return g_buttonBarSize.Get(); }

void DrawFrameWithBar(const Vec2& min, const Vec2& max, f32 alpha, f32 barTop) {
    alpha = Clamp01(alpha);
    if (Game::flags & Game::kFlagFrontend) DimBehind(alpha);
    DrawBody(min, max, alpha, 0, barTop);
}

f32 ButtonBarTop() { return ButtonPrompts::StandardLineY() - kButtonBarGap - g_buttonBarSize.Get(); }

f32 DrawFrame(const Vec2& min, const Vec2& max, f32 alpha, u32 flags) {
    // The content top that DrawWindow returns is dropped, as without a title it is just min.y.
    DrawWindow(min, max, nullptr, alpha, alpha, flags);
    return ButtonBarTop();
}

f32 DrawWindow(const Vec2& min, const Vec2& max, const char* title, f32 alpha, f32 dimAlpha, u32 flags) {
    alpha = Clamp01(alpha);
    if (Game::flags & Game::kFlagFrontend) DimBehind(dimAlpha);
    DrawBody(min, max, alpha, flags, ButtonBarTop());
    if (!title) return min.y;
    const TextStyle style = TitleStyle();
    const Vec2 a{min.x + g_titleXGap.Get(), min.y + g_titleYGap.Get()};
    const Vec2 b{max.x - g_titleXGap.Get(), a.y + TextStyle::LineHeight(style)};
    const f32 saved = Ui2D::alphaFactor;
    // The title's style is opaque white, so its fade comes from the shared factor. Multiplying
    // keeps a fade already set by the caller, and the old value is put back for whatever is drawn
    // next.
    Ui2D::alphaFactor = saved * alpha;
    UiText::Draw(a, b, style, title, ((flags & kTitleMiddle) ? UiText::kMiddleCentre : UiText::kTopCentre) | UiText::kSingleLine);
    Ui2D::alphaFactor = saved;
    return TitleBottom(min, title);
}

f32 TitleYGap() { return g_titleYGap.Get(); }

f32 TitleBottom(const Vec2& min, const char* title) {
    if (!title) return min.y;
    // Must match the title's box in DrawWindow, with a second gap below the line: from min.y 0.2,
    // gaps of 0.01 and a line of 0.03 give 0.25.
    return min.y + g_titleYGap.Get() + TextStyle::LineHeight(TitleStyle()) + g_titleYGap.Get();
}

// The description's flags: wrapped and centred, or only wrapped for a
// Japanese text of more than one line.
u32 DescriptionFlags(i32 lines) {
    // With no language set, the text is centred like the others, as is a Japanese text of a single
    // line.
    const char* language = Language::FromUser();
    if (language && std::strcmp(language, "Japanese") == 0 && lines > 1) return UiText::kWrap;
    return UiText::kWrap | UiText::kTopCentre;
}

// The description's height at the points and width.
f32 DescriptionHeight(const char* text, f32 points, f32 width, i32* lines) {
    const TextStyle style = TextStyle::Sized(points, Colours::white);
    UiTextLayout layout;
    UiTextLayout::LayoutWrapped(layout, text, style, width, 1.0f);
    *lines = i32(layout.lineCount);
    // Full line heights are counted, the last line's included: three lines of 0.025 give 0.075.
    return f32(layout.lineCount) * TextStyle::LineHeight(style);
}

}  // namespace Popup
