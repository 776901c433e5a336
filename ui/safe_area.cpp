/*
 * Derives the edges for placing content from one border fraction, which is read on each call, so a
 * new border takes effect at once.
 */
#include "ui/safe_area.h"

#include "graphics/device_vars.h"

namespace UiSafeArea {

f32 border = 0.034f;

bool WideActive(bool wide) { return wide && Vmode::current.widescreen.Get(); }

f32 Top() { return 0.75f * border; }
f32 Bottom() { return 0.75f - 0.75f * border; }
// The border is scaled by the visible width, 1.25 when wide: with 0.034 the edges are -0.0825 and
// 1.0825, otherwise 0.034 and 0.966.
f32 Left(bool wide) { return WideActive(wide) ? 1.25f * border - 0.125f : border; }
f32 Right(bool wide) { return WideActive(wide) ? 1.125f - 1.25f * border : 1.0f - border; }

void Get(Vec2& min, Vec2& max, bool wide) {
    Vec2::Set(min, Left(wide), Top());
    Vec2::Set(max, Right(wide), Bottom());
}

f32 WideOffset(bool wide) { return WideActive(wide) ? -0.125f : 0.0f; }
f32 Right43(bool wide) { return WideActive(wide) ? 1.125f : 1.0f; }

void Get43(Vec2& min, Vec2& max, bool wide) {
    Vec2::Set(min, WideOffset(wide), 0.0f);
    Vec2::Set(max, Right43(wide), 0.75f);
}

}  // namespace UiSafeArea
