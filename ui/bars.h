// The bar layout: the screen heights of the frontend's title and prompt
// bands, blended with an eased step between the layout with bars (2) and
// the one without (1), toward "ui/nobarsmode".
#pragma once

#include "core/tweak/tweak_kinds.h"

namespace UiBars {

// The working variables the screens lay out from.
extern TweakFloat topBarYTop, topBarYBottom, topBarWhiteHeight, bottomBarYTop, bottomBarDrawYTop, bottomBarYBottom,
    titleBarFadeWidth, titleClipX, subtitleClipX, xArrowPos, yArrowGap;
extern TweakBool noBarsMode;
extern TweakFloat barsFadeSpeed;
// The fade box of the standard screens.
extern f32 fadeBoxSize;

// The blend t (0..1) and its eased form e.
f32 Blend();
f32 Eased();

// Start-up: the working variables to their start-up values, the border
// fraction 0.034, the blend 0.
void Init();
// One step of the blend toward "ui/nobarsmode" (instant: straight there),
// then the working variables from the presets.
void Update(bool instant);

}  // namespace UiBars
