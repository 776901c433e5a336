/*
 * Fills the rectangle from UiSafeArea::Get43, then lays the prompt band and the title over it, in
 * that order because the opaque fill would hide them.
 */
#include "frontend/frontend_backdrop.h"

#include "ui/bars.h"
#include "ui/emblem.h"
#include "ui/safe_area.h"
#include "ui/shapes.h"

namespace FrontendBackdrop {

void Draw() {
    Vec2 min, max;
    UiSafeArea::Get43(min, max, true);
    UiRect::Draw(min, max, Colour{30, 34, 44, 255}, 0);
    // The band of the button prompts.
    const Colour band{14, 16, 22, 255};
    UiRect::Draw(Vec2{min.x, UiBars::bottomBarDrawYTop.Get()}, Vec2{max.x, UiBars::bottomBarYBottom.Get()}, band, 0);
    UiLogo::DrawTitle(0.0f);
}

}  // namespace FrontendBackdrop
