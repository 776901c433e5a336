// The safe area: the part of the screen (x 0..1, y 0..0.75) in which screens
// and overlays place their content, inset by the border fraction and, when
// the caller asks for the widescreen layout on a wide screen, widened to the
// visible range -0.125..1.125.
#pragma once

#include "core/types.h"
#include "ui/colour.h"

namespace UiSafeArea {

// The border fraction (0.034 from UiBars::Init).
extern f32 border;

f32 Top();
f32 Bottom();
f32 Left(bool wide);
f32 Right(bool wide);
void Get(Vec2& min, Vec2& max, bool wide);
// -0.125 in the widescreen layout, else 0.
f32 WideOffset(bool wide);
// 1, or 1.125 in the widescreen layout.
f32 Right43(bool wide);
// The whole visible screen.
void Get43(Vec2& min, Vec2& max, bool wide);
// Whether the widescreen layout applies (asked for and the screen is wide).
bool WideActive(bool wide);

}  // namespace UiSafeArea
