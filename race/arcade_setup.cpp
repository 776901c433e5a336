/*
 * Turns the game settings into those of an arcade race, overwriting mode, scoring, race end, stunt
 * scores and time limit in one call.
 */
#include "race/arcade_setup.h"

#include "core/tweak/tweak_kinds.h"
#include "race/state/arcade_rules.h"
#include "race/state/game_settings.h"
#include "race/state/race_end_settings.h"

static_assert(sizeof ArcadeSetup::kStuntScores / sizeof ArcadeSetup::kStuntScores[0] ==
              GameSettings::kStuntScoreCount);

void ArcadeSetup::Apply() {
    GameSettings::mode.Set(GameSettings::kModeArcade);
    GameSettings::scoringMode.Set(GameSettings::kScoreStunt);
    GameSettings::raceEnd.Set(GameSettings::kEndLapCount);
    for (i32 i = 0; i < GameSettings::kStuntScoreCount; ++i) GameSettings::stuntScores[i].Set(kStuntScores[i]);
    // The limit is worked out from the track setting as it stands now, so the track must be chosen
    // before this call.
    GameSettings::timeLimit.Set(ArcadeRules::InitialTime(i32(GameSettings::track.Get())));
}
