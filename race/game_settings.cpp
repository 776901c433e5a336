#include "race/game_settings.h"

#include "core/tweak/tweak_kinds.h"

namespace GameSettings {

TweakEnum mode("game/mode",
               {"none", "quick_race", "arcade", "gp_practice", "gp_qualify", "gp_race", "training", "timetrial",
                "splitscreen", "lan", "live", "demo"},
               kModeQuickRace);

TweakBool pitLaneStart("game/pit_lane_start", false);

TweakEnum aiDifficulty("game/ai_difficulty", {"off", "easy", "normal", "hard", "legend"}, kAiEasy);

}  // namespace GameSettings
