/*
 * Defines the shared game-state word, with no bit set at start.
 */
#include "core/shell/game_flags.h"

namespace Game {
u32 flags = 0;
}
