// The window look that alerts and pop-ups share: the screen behind dimmed
// (in the frontend), a window body inside four border strips, and a thin
// bar above the button prompts. Colours are grey levels (0 black, 1 white);
// everything is drawn with the window's alpha.
#pragma once

#include "core/types.h"
#include "ui/colour.h"

namespace Popup {

// Flags: no bar above the prompts; the title centred in its line (else
// at the top, centred across).
constexpr u32 kNoButtonBar = 1;
constexpr u32 kTitleMiddle = 2;

// Draws the window in the rectangle without a title; returns the top of
// the bar above the prompts (the lowest y the window's content should
// reach).
f32 DrawFrame(const Vec2& min, const Vec2& max, f32 alpha, u32 flags);
// The window with a title (null: none) at "ui/popup/titlesize" points;
// dimAlpha is the alpha of the screen behind's dimming. Returns the top of
// the window's content, below the title.
f32 DrawWindow(const Vec2& min, const Vec2& max, const char* title, f32 alpha, f32 dimAlpha, u32 flags);
// Where a window's content starts below its title (what DrawWindow returns
// for a window whose top left is min).
f32 TitleBottom(const Vec2& min, const char* title);
// The gap above and below a window's title ("ui/popup/titleygap").
f32 TitleYGap();
// The window without a title whose bar above the prompts has its top at
// barTop (a window that holds its own prompt line).
void DrawFrameWithBar(const Vec2& min, const Vec2& max, f32 alpha, f32 barTop);
// The top of the bar above the standard prompt line, and the bar's height.
f32 ButtonBarTop();
f32 ButtonBarSize();
// The bar's distance above the prompt line.
constexpr f32 kButtonBarGap = 0.008f;

// A pop-up's description: its height wrapped at the points and width (and
// its line count), and its text flags (wrapped and centred; only wrapped
// for a Japanese text of more than one line).
f32 DescriptionHeight(const char* text, f32 points, f32 width, i32* lines);
u32 DescriptionFlags(i32 lines);

}  // namespace Popup
