/*
 * Defines the race-end settings: by default a race ends on its lap count, the time limit is 120
 * seconds and no ghost rides.
 */
#include "race/state/race_end_settings.h"

#include <cstdint>

#include "core/tweak/tweak_kinds.h"

namespace GameSettings {

TweakEnum raceEnd("game/race_end", {"lapcount", "timelimit", "never"}, kEndLapCount);
TweakInt timeLimit("game/timelimit", 120, INT32_MIN, INT32_MAX);
TweakBool ghostBike("game/ghost_bike", false);

}  // namespace GameSettings
