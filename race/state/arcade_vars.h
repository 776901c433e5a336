// The arcade rules' settings ("arcade/..."): the wait before pending points
// bank, the clean-section switch, each circuit's starting seconds, the time
// and score factor of each computer difficulty and the bonus of each
// finishing place.
#pragma once

#include "core/types.h"

class TweakBool;
class TweakFloat;
class TweakInt;

namespace ArcadeVars {

constexpr i32 kCircuits = 17;
constexpr i32 kDifficulties = 5;  // "off" (dummy), easy, medium, hard, legend
constexpr i32 kPlaces = 9;

extern TweakInt timeBetweenBonus;  // "arcade/time_between_bonus"
extern TweakBool forceAlwaysClean; // "arcade/force_always_clean"
extern TweakInt initial[kCircuits];              // "arcade/<circuit>/initial"
extern TweakInt difficultyTime[kDifficulties];   // "arcade/difficulty/<level>_time"
extern TweakFloat difficultyFactor[kDifficulties];  // "arcade/difficulty/<level>"
extern TweakInt placeBonus[kPlaces];             // "arcade/position/1st" .. "9th"

}  // namespace ArcadeVars
