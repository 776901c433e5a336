// The menu screen: a full page with a title box, a list of items and the
// button prompts. Choosing an item reports its index to the callback; back
// reports -2; items that cannot be chosen are not reported.
//
// Its parameter words: 0 the title (a UTF-8 string, or null), 1 the item
// array, 2 the subtitle (or null), 6 the selection, 7 flags (the low bits
// the player), 12 the scroll (a float).
#pragma once

#include "core/types.h"
#include "ui/menu.h"
#include "ui/menu_drawer.h"
#include "ui/screen.h"

class MenuScreen : public FadingScreen {
public:
    enum Word : u32 { kTitle = 0, kItems = 1, kSubtitle = 2, kSelection = 6, kFlags = 7, kScroll = 12 };
    // The flag bits every caller sets in word 7.
    static constexpr u32 kCallerFlags = 112;
    // Rows on each side of the selection when the list is too long for the
    // page (fewer where the frontend's bars leave less room).
    static constexpr i32 kWindowHalf = 6;

    explicit MenuScreen(const char* name = "MenuScreen");

    // The parameter words of a menu of items with a title, the selection on
    // the item given (moved to one that can be chosen).
    static ScreenParams Params(const char* title, const UiMenuItem* items, const char* subtitle, i32 selection,
                               u32 flags);

    void Tick(ScreenParams& params) override;
    i32 Input(ScreenParams& params, u32 event) override;
    void Draw(ScreenParams& params, f32 transition, bool isTop) override;

    // The list as the page lays it out.
    static UiMenuDrawer Drawer(const ScreenParams& params);
    // Set while a page with the top bar's light strip draws its screens: a
    // short list then starts below the strip, which would hide its first row,
    // and a scrolling one "ui/menu_screen/scrolling_y" below the top bar.
    static inline bool belowTopBar = false;
    // A page's top as such a page wants it: below the strip while
    // belowTopBar is set, else as given.
    static f32 BelowTopBar(f32 top);
    // The top of the subtitle's line under the title box.
    static f32 SubtitleTop();
    // The selection bar, while the page is not closing.
    static void DrawHighlight(const UiMenuDrawer& drawer, f32 transition);
};

namespace Ui {
// The dark panel that race pages put under their text over the scene: the
// rectangle of the text with a margin round it.
void DrawDarkPanel(const Vec2& min, const Vec2& max);
// Glides the scroll of a menu kept in a screen's words (the item array,
// the selection, the scroll as a float) toward its selection.
void ScrollMenuWords(ScreenParams& params, u32 itemsWord, u32 selectionWord, u32 scrollWord);
// The title box of a full screen at the top of the safe area, fading out
// faster than the page (gone two thirds of the way).
void DrawFadeBox(const char* title, f32 transition);
// The title box's alpha for a transition.
f32 FadeBoxAlpha(f32 transition);
}  // namespace Ui
