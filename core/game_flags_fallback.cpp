// The game-state word belongs to the mode switch. This weak definition only
// lets programs link whose mode switch does not define it yet; the mode
// switch's own definition takes its place.
#include "core/game_flags.h"

namespace Game {
[[gnu::weak]] u32 flags = 0;
}  // namespace Game
