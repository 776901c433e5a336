// The render cheats' banner: without pixel shaders or a scene target their
// effect cannot be drawn, so the first cheat that is on is named at the top
// of the screen, with the reason, over a band that fades down into the
// picture.
#pragma once

#include <cstddef>

#include "core/types.h"

namespace Render {

// The banner's text (the cheat's name and the reason); false when no banner
// is due (the effects can be drawn, no cheat is on, or its name is empty).
bool CheatBannerText(char* out, size_t size);
// Draws the banner when one is due (after the scene's composition). Its
// text is drawn in the UI's fonts, so the UI installs the drawing
// (ui/cheat_banner_draw.cpp); while none is installed nothing is drawn.
using CheatBannerDrawer = void (*)(const char* text);
extern CheatBannerDrawer cheatBannerDrawer;
void DrawCheatBanner();

}  // namespace Render
