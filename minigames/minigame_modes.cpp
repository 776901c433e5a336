#include "minigames/minigame_modes.h"

// Every mini-game now runs in a mode of its own (speed_mode.cpp,
// pinball_mode.cpp, fish_mode.cpp, beast_mode.cpp, cupid/cupid_mode.cpp),
// each through the shared frame of minigame_frame.cpp.
