#include "minigames/minigame_modes.h"

// Every mini-game has a mode of its own now (fish_mode, beast_mode,
// pinball_mode, cupid/cupid_mode); the triples declared in the header are
// defined there.
