// What the race's screens ask of the frontend, which stands above them: the
// pop-up pages of a player's own settings (the options, the controller
// page, the bike set-up), the session's player list, and what they read of
// the frontend's flow. The frontend installs them
// when the program starts (frontend/race_hooks.cpp); until then each does
// nothing and answers no.
#pragma once

#include "core/types.h"
#include "ui/screen.h"

namespace FrontendPages {

// Makes the player pop-ups' pages for the race.
extern void (*initScreens)();
// The player options; the controller item runs `controller` when given.
extern void (*showPlayerSettings)(void (*controller)());
// A player's controller page.
extern void (*showControllerPage)(i32 player);
// A player's bike set-up page; callback gets the page's -2 when it is left.
extern void (*showBikeSetupFor)(i32 player, ScreenCallback callback);
// The session's player list and its pop-up made for a race.
extern void (*useRaceScreens)();
// Whether the session's player list screen was made for this race.
extern bool (*sessionSettingsShown)();
// Shows the session's player list.
extern void (*openSessionSettings)();
// Whether the time trial being ridden races a stored ghost lap.
extern bool (*raceHasGhost)();
// Whether the frontend resumes the career after this race.
extern bool (*returnsToCareer)();

}  // namespace FrontendPages
