// The HUD's visibility in a race: one level 0..1 that the overlays
// multiply into their alpha. The race screens move it each update, down
// while a screen that hides the HUD is up (or the race is being left) and
// back up otherwise, by "overlays/fade_rate" a step.
#pragma once

#include "core/types.h"

namespace HudFade {

f32 Level();
void Set(f32 level);
// One step towards shown (rise) or hidden.
void Step(bool rise);

}  // namespace HudFade
