#include "ui/menu_screen.h"

#include <cmath>

#include "core/shell/game_flags.h"
#include "core/text/text.h"
#include "core/text/text_ids.h"
#include "core/tweak/tweak_kinds.h"
#include "ui/bars.h"
#include "ui/button_prompts.h"
#include "ui/draw_2d.h"
#include "ui/safe_area.h"
#include "ui/shapes.h"
#include "ui/text_draw.h"

namespace {

TweakFloat g_scrollingY("ui/menu_screen/scrolling_y", 0.0303f, 0.0f, 0.1f);

constexpr f32 kItemPoints = 16.0f;
constexpr f32 kItemGrowth = 4.0f;
constexpr f32 kRowGap = 0.008f;
constexpr f32 kListLeft = 0.06f;
constexpr f32 kListTop = 0.13f;
constexpr f32 kListMinimumWidth = 0.45f;
constexpr f32 kTitleBoxWidth = 0.55f;
constexpr f32 kTitleBoxHeight = 0.06f;
// Room kept between a title and its box's end.
constexpr f32 kTitleEndGap = 0.01f;
constexpr f32 kBelowBarGap = 0.012f;
// The subtitle under the title box: its gap above and its points.
constexpr f32 kSubtitleGap = 0.015f;
constexpr f32 kSubtitlePoints = 12.0f;
// In a race the rows stand over the moving scene, of any brightness: a
// dark panel behind them keeps them readable.
constexpr f32 kRacePanelMargin = 0.012f;
constexpr u8 kRacePanelAlpha = 200;

}  // namespace

MenuScreen::MenuScreen(const char* name_) : FadingScreen(name_, 1, kPausesRace | kRaceBackground) {}

ScreenParams MenuScreen::Params(const char* title, const UiMenuItem* items, const char* subtitle, i32 selection,
                                u32 flags) {
    ScreenParams p;
    p.SetPointer(kTitle, title);
    p.SetPointer(kItems, items);
    p.SetPointer(kSubtitle, subtitle);
    const i32 fixed = UiMenu::FixSelection(items, selection);
    p.SetInt(kSelection, fixed);
    p.SetInt(kFlags, i32(flags | kCallerFlags));
    p.SetFloat(kScroll, f32(fixed));
    return p;
}

void MenuScreen::Tick(ScreenParams& params) { Ui::ScrollMenuWords(params, kItems, kSelection, kScroll); }

i32 MenuScreen::Input(ScreenParams& params, u32 event) {
    const UiMenuItem* items = params.Pointer<const UiMenuItem>(kItems);
    const i32 count = UiMenu::Count(items);
    i32 selection = params.Int(kSelection);
    UiMenu::HandleInput(items, selection, params.Float(kScroll), event, false);
    params.SetInt(kSelection, selection);
    if ((event & ScreenEvent::kConfirm) && selection >= 0 && selection < count && UiMenu::Selectable(items[selection])) {
        return selection;
    }
    return (event & ScreenEvent::kBack) ? ScreenResult::kBack : ScreenResult::kNotHandled;
}

UiMenuDrawer MenuScreen::Drawer(const ScreenParams& params) {
    const UiMenuItem* items = params.Pointer<const UiMenuItem>(kItems);
    const i32 count = UiMenu::Count(items);
    UiMenuDrawer::Range range;
    range.half = kWindowHalf;
    UiMenuDrawer::Width width;
    width.minimum = kListMinimumWidth;
    UiMenuDrawer::Spacing spacing;
    spacing.spacing = kRowGap;
    spacing.computeMargin = true;
    UiMenuDrawer::Sizes sizes;
    sizes.textSize = kItemPoints;
    sizes.selectedGrowth = kItemGrowth;
    const bool window = count > 2 * kWindowHalf + 1;
    f32 top = UiSafeArea::Top() + kListTop;
    if (window) top += g_scrollingY.Get();
    const u32 flags = window ? (UiMenuDrawer::kScrolling | UiMenuDrawer::kArrows) : 0;
    UiMenuDrawer drawer(items, params.Int(kSelection), params.Float(kScroll),
                        Vec2{UiSafeArea::Left(false) + kListLeft, top}, range, {}, width, spacing, sizes, flags);
    if (belowTopBar) {
        // Below the strip (and the subtitle's line under it).
        f32 below = UiBars::topBarYBottom.Get() + kBelowBarGap;
        if (params.Pointer<const char>(kSubtitle)) {
            below = SubtitleTop() + TextStyle::LineHeight(TextStyle::Size(kSubtitlePoints)) + kBelowBarGap;
        }
        if (window) {
            // A scrolling list starts scrolling_y below the top bar and shows
            // the rows the room above the bottom bar holds.
            drawer.position.y = std::fmax(UiBars::topBarYBottom.Get() + g_scrollingY.Get(), below);
            const f32 room = UiBars::bottomBarYTop.Get() - kBelowBarGap - drawer.position.y;
            while (drawer.range.half > 1 && drawer.Extent() > room) {
                --drawer.range.half;
                drawer.Layout();
            }
        } else {
            // A short list as far below as the bottom bar leaves room for
            // its rows.
            const f32 lowest = UiBars::bottomBarYTop.Get() - kBelowBarGap - drawer.Extent();
            drawer.position.y = std::fmax(top, std::fmin(below, lowest));
        }
    }
    return drawer;
}

f32 MenuScreen::SubtitleTop() { return BelowTopBar(UiSafeArea::Top() + kTitleBoxHeight + kSubtitleGap); }

f32 MenuScreen::BelowTopBar(f32 top) {
    return belowTopBar ? std::fmax(top, UiBars::topBarYBottom.Get() + kBelowBarGap) : top;
}

void MenuScreen::DrawHighlight(const UiMenuDrawer& drawer, f32 transition) {
    if (transition > 0.0f) return;
    const f32 saved = Ui2D::alphaFactor;
    Ui2D::alphaFactor = saved * Ui::FadeBoxAlpha(transition);
    drawer.DrawSelectionBar();
    Ui2D::alphaFactor = saved;
}

void MenuScreen::Draw(ScreenParams& params, f32 transition, bool) {
    Ui::DrawFadeBox(params.Pointer<const char>(kTitle), transition);
    const f32 saved = Ui2D::alphaFactor;
    const f32 alpha = 1.0f - std::fabs(transition);
    Ui2D::alphaFactor = saved * (alpha > 0.0f ? alpha : 0.0f);
    if (const char* subtitle = params.Pointer<const char>(kSubtitle)) {
        // Under the title box, and below the top bar's light strip in the
        // frontend, where the light grey would not stand off it.
        const Vec2 at{UiSafeArea::Left(false) + kListLeft, SubtitleTop()};
        UiText::DrawLine(at, TextStyle::Sized(kSubtitlePoints, Colours::lightGrey204), subtitle, UiText::kShadow);
    }
    UiMenuDrawer drawer = Drawer(params);
    if (!(Game::flags & Game::kFlagFrontend)) {
        // The last row's text reaches below its row by what the text is
        // taller than the rows.
        const f32 textBelow = TextStyle::FontHeight(TextStyle::Size(kItemPoints + kItemGrowth)) - drawer.rows.size;
        Ui::DrawDarkPanel(drawer.position, Vec2{drawer.position.x + drawer.width.width,
                                                drawer.position.y + drawer.Extent() + std::fmax(textBelow, 0.0f)});
    }
    DrawHighlight(drawer, transition);
    // The bar is drawn; the rows go over it.
    drawer.flags |= UiMenuDrawer::kNoBar;
    drawer.Draw();

    ButtonPrompts::AddAt(0.0f);
    ButtonPrompts::Add(Text::Lookup(TextIds::kPromptMove), 'u', 0.0f);
    ButtonPrompts::Add(Text::Lookup(TextIds::kPromptSelect), 'A', 0.0f);
    ButtonPrompts::Add(Text::Lookup(TextIds::kPromptBack), 'B', 0.0f);
    ButtonPrompts::Draw();
    Ui2D::alphaFactor = saved;
}

namespace Ui {

void ScrollMenuWords(ScreenParams& params, u32 itemsWord, u32 selectionWord, u32 scrollWord) {
    i32 selection = params.Int(selectionWord);
    f32 scroll = params.Float(scrollWord);
    UiMenu::UpdateScroll(params.Pointer<const UiMenuItem>(itemsWord), selection, scroll);
    params.SetInt(selectionWord, selection);
    params.SetFloat(scrollWord, scroll);
}

void DrawDarkPanel(const Vec2& min, const Vec2& max) {
    UiRect::Draw(Vec2{min.x - kRacePanelMargin, min.y - kRacePanelMargin},
                 Vec2{max.x + kRacePanelMargin, max.y + kRacePanelMargin}, Colour{0, 0, 0, kRacePanelAlpha}, 0);
}

f32 FadeBoxAlpha(f32 transition) {
    const f32 a = 1.0f - 1.5f * std::fabs(transition);
    return a > 0.0f ? a : 0.0f;
}

void DrawFadeBox(const char* title, f32 transition) {
    const f32 alpha = FadeBoxAlpha(transition);
    if (alpha <= 0.0f) return;
    const f32 saved = Ui2D::alphaFactor;
    Ui2D::alphaFactor = saved * alpha;
    const Vec2 min{UiSafeArea::Left(false), UiSafeArea::Top()};
    const Vec2 max{min.x + kTitleBoxWidth, min.y + kTitleBoxHeight};
    UiRect::DrawEx(min, max, Colour{0, 0, 0, 200}, Colours::transparentBlack, 0.6f, 0);
    UiRect::Draw(min, Vec2{min.x + 0.012f, max.y}, Colours::darkRed, 0);
    if (title) {
        // A long title is narrowed to end inside its box, short of the
        // emblem beside it.
        TextStyle style = TextStyle::Hud(22.5f, 18.0f, Colours::white);
        const Vec2 textMin{min.x + 0.03f, min.y};
        TextStyle::FitWidth(style, title, max.x - kTitleEndGap - textMin.x);
        UiText::Draw(textMin, max, style, title, UiText::kMiddleLeft | UiText::kSingleLine);
    }
    Ui2D::alphaFactor = saved;
}

}  // namespace Ui
