#include "minigames/minigame_modes.h"

// Every mini-game now has a mode of its own (minigames/*_mode.cpp).
