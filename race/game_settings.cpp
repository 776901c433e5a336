#include "race/game_settings.h"

#include "core/tweak/tweak_kinds.h"

namespace GameSettings {

TweakEnum mode("game/mode",
               {"none", "quick_race", "arcade", "gp_practice", "gp_qualify", "gp_race", "training", "timetrial",
                "splitscreen", "lan", "live", "demo"},
               kModeQuickRace);

TweakBool pitLaneStart("game/pit_lane_start", false);

TweakEnum aiDifficulty("game/ai_difficulty", {"off", "easy", "normal", "hard", "legend"}, kAiEasy);

// The circuit table's identifiers, row by row (track/circuit_table.cpp).
TweakEnum track("game/track",
                {"circuit01_2002", "circuit02_2002", "circuit03_2002", "circuit04_2002", "circuit05_2002",
                 "circuit06_2002", "circuit07_2002", "circuit08_2002", "circuit09_2002", "circuit10_2002",
                 "circuit11_2002", "circuit12_2002", "circuit13_2002", "circuit14_2002", "circuit15_2002",
                 "circuit16_2002", "training_2002"},
                0);

TweakEnum weather("game/weather", {"sunny", "cloudy", "rainy", "real", "random"}, kWeatherSunny);

TweakString startPointFile("game/startpoint/filename", 80, "");
TweakInt startPointFlags("game/startpoint/flags", 1, 0, 0xFFFF);

TweakInt numLaps("game/numlaps", 3, 1, 50);
TweakBool noBackwardRiders("game/no_backward_riders", false);
TweakEnum scoringMode("game/scoring_mode", {"championship", "tag", "stunt", "qualify"}, kScoreChampionship);
TweakEnum tagMode("game/tag/mode", {"ownership", "kingofthehill", "monopoly"}, 0);
TweakBool phaseDemoLap("game/phase/demo_lap", false);
TweakBool phaseStartingLights("game/phase/starting_lights", true);

}  // namespace GameSettings
