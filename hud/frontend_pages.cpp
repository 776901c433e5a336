/*
 * Points each hook at a do-nothing default, so callers need no null check and questions are
 * answered false. Function addresses are constant initialisers, so the pointers are set before
 * start-up code runs and an early install is not overwritten.
 */
#include "hud/frontend_pages.h"

namespace frontend_pages {
void None() {}
void NoSettings(void (*)()) {}
void NoPage(i32) {}
void NoSetup(i32, ScreenCallback) {}
bool No() { return false; }
}  // namespace frontend_pages

namespace FrontendPages {

void (*initScreens)() = frontend_pages::None;
void (*showPlayerSettings)(void (*controller)()) = frontend_pages::NoSettings;
void (*showControllerPage)(i32 player) = frontend_pages::NoPage;
void (*showBikeSetupFor)(i32 player, ScreenCallback callback) = frontend_pages::NoSetup;
void (*useRaceScreens)() = frontend_pages::None;
bool (*sessionSettingsShown)() = frontend_pages::No;
void (*openSessionSettings)() = frontend_pages::None;
bool (*raceHasGhost)() = frontend_pages::No;
bool (*returnsToCareer)() = frontend_pages::No;

}  // namespace FrontendPages
