// The screens a race shows (the starting grid, results, pause, replay ...)
// as the race mode drives them. A stand-in until the race screens are built:
// it runs the race's screen stack (for the alerts other parts show), ends
// the starting-grid phase 180 frames after it began, leaves the race for
// the frontend 180 frames after every bike has finished, and only logs the
// pause screen.
#pragma once

#include "core/types.h"

namespace RaceScreens {

constexpr i32 kGridFrames = 180;
constexpr i32 kResultsFrames = 180;

void Init();
// Closes every screen and opens the race's first one; restart is the
// restart-in-place bit.
void Restart(bool restart);
// Once a step after the sub-steps.
void Update();
void Draw();

}  // namespace RaceScreens

namespace Race {
// Opens the pause screen for the local player (list index).
void ShowPauseScreen(i32 player);
}  // namespace Race
