/*
 * Draws a red band between two rectangles as a calibration aid. DrawFrame fetches the 4:3 and safe
 * rectangles and hands them to DrawBand, which checks the show setting.
 */
#include "hud/safe_area_frame.h"

#include "core/tweak/tweak_kinds.h"
#include "ui/draw_2d.h"
#include "ui/safe_area.h"
#include "ui/shapes.h"

namespace SafeAreaFrame {

namespace {
TweakBool g_show("overlays/safe_area/show", false);
TweakBool g_wide("overlays/safe_area/wide_screen", false);
TweakFloat g_alpha("overlays/safe_area/alpha", 0.5f, 0.0f, 1.0f);
}  // namespace

void DrawFrame() {
    Vec2 outerMin, outerMax, innerMin, innerMax;
    UiSafeArea::Get43(outerMin, outerMax, g_wide.Get());
    UiSafeArea::Get(innerMin, innerMax, g_wide.Get());
    DrawBand(outerMin, outerMax, innerMin, innerMax);
}

void DrawBand(const Vec2& oTl, const Vec2& oBr, const Vec2& iTl, const Vec2& iBr) {
    if (!g_show.Get()) return;
    const f32 saved = Ui2D::alphaFactor;
    Ui2D::alphaFactor = 1.0f;
    Colour red;
    Colour::Set(red, 255, 0, 0, u8(g_alpha.Get() * 255.0f));
    // The top and bottom strips take the full width and the side strips just the height between
    // them, so no corner is covered twice and the translucent red stays even.
    UiRect::Draw(oTl, Vec2{oBr.x, iTl.y}, red, 0);
    UiRect::Draw(Vec2{iBr.x, iTl.y}, Vec2{oBr.x, iBr.y}, red, 0);
    UiRect::Draw(Vec2{oTl.x, iBr.y}, oBr, red, 0);
    UiRect::Draw(Vec2{oTl.x, iTl.y}, Vec2{iTl.x, iBr.y}, red, 0);
    Ui2D::alphaFactor = saved;
}

}  // namespace SafeAreaFrame
