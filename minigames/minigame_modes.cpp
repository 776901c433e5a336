#include "minigames/minigame_modes.h"

// Every mini-game now runs in a mode of its own (fish_mode.cpp,
// pinball_mode.cpp, cupid/cupid_mode.cpp, ...): nothing is left here.
