#include "minigames/minigame_modes.h"

// Every mini-game now has a mode of its own (speed_mode, pinball_mode,
// fish_mode, beast_mode, cupid/cupid_mode); this file keeps no stand-ins.
