// The pinball game as a mode of the main loop: PinballGame::Init, Update
// and Render (minigames/minigame_modes.h declares them).
#pragma once

#include "minigames/minigame_modes.h"
