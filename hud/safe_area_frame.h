// The safe-area frame: a translucent red band between the whole 4:3
// picture and the safe rectangle, shown with "overlays/safe_area/show" to
// line up a screen's content. The HUD draws it every frame; the frontend
// and the mini-games may call it too.
#pragma once

#include "ui/colour.h"

namespace SafeAreaFrame {

// The band between the 4:3 and the safe rectangle, both widened on a wide
// screen only with "overlays/safe_area/wide_screen" on.
void DrawFrame();
// The band between an outer and an inner rectangle, drawn at the alpha
// "overlays/safe_area/alpha" whatever the 2D alpha factor; nothing while
// "overlays/safe_area/show" is off.
void DrawBand(const Vec2& outerTopLeft, const Vec2& outerBottomRight, const Vec2& innerTopLeft,
              const Vec2& innerBottomRight);

}  // namespace SafeAreaFrame
