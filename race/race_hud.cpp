#include "race/race_hud.h"

namespace RaceHud {
Hooks hooks;
}  // namespace RaceHud
