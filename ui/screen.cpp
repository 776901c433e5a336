/*
 * Supplies what the screen classes share: floats stored in parameter words, fade lengths and the
 * frontend's backdrop hooks. The constructors set default fades, and InitFading replaces them with
 * fades scaled by the speed setting.
 */
#include "ui/screen.h"

#include <cmath>
#include <cstring>

#include "core/shell/game_flags.h"
#include "core/tweak/tweak_kinds.h"
#include "ui/draw_2d.h"
#include "ui/ui_services.h"

namespace {

TweakFloat g_transitionSpeed("ui/screen_transition_speed", 1.0f, 0.01f, 10.0f);

}  // namespace

f32 ScreenParams::Float(u32 i) const {
    // The float's bits sit in the low 32 bits of the word; memcpy moves them without converting
    // the number.
    const u32 bits = u32(words[i]);
    f32 v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

void ScreenParams::SetFloat(u32 i, f32 v) {
    u32 bits;
    std::memcpy(&bits, &v, sizeof bits);
    words[i] = bits;
}

Screen::Screen(const char* name_, i32 layer_, u32 flags_, i32 fadeIn, i32 fadeOut)
    : name(name_), layer(layer_), flags(flags_), fadeInFrames(fadeIn), fadeOutFrames(fadeOut) {}

// At speed 1, 8 units give 8 frames; at 0.01 they round to 0, which the screen stack treats as no
// fade.
i32 Screen::FadeFrames(f32 units) { return i32(std::lround(units * g_transitionSpeed.Get())); }

// Static class objects are built before the settings are read (and before
// the speed variable itself, perhaps): they start with the default speed's
// fades until their game mode builds them again.
FadingScreen::FadingScreen(const char* name_, i32 layer_, u32 flags_)
    : Screen(name_, layer_, flags_, i32(kFadeUnits), i32(kFadeUnits)) {}

PopupScreen::PopupScreen(const char* name_, i32 layer_, u32 flags_)
    : Screen(name_, layer_, flags_, i32(kFadeUnits), i32(kFadeUnits)) {}

void PopupScreen::InitFading() { fadeInFrames = fadeOutFrames = FadeFrames(kFadeUnits); }

void FadingScreen::InitFading() { fadeInFrames = fadeOutFrames = FadeFrames(kFadeUnits); }

void FadingScreen::DrawBack(ScreenParams&, f32 transition) {
    // The 2D drawing is ended before the hook runs, and also when no hook is called.
    Ui2D::End();
    if ((Game::flags & Game::kFlagFrontend) && UiServices::drawBackdrop) UiServices::drawBackdrop(transition);
}

void FadingScreen::DrawFront(ScreenParams&, f32) {
    Ui2D::End();
    if ((Game::flags & Game::kFlagFrontend) && UiServices::drawFront) UiServices::drawFront();
}
