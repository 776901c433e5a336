// The race's game settings, as far as other subsystems read them yet.
#pragma once

class TweakBool;
class TweakEnum;

namespace GameSettings {

// "game/mode": the kind of play.
enum Mode : unsigned {
    kModeNone = 0,
    kModeQuickRace = 1,
    kModeArcade = 2,
    kModeGpPractice = 3,
    kModeGpQualify = 4,
    kModeGpRace = 5,
    kModeTraining = 6,
    kModeTimeTrial = 7,
    kModeSplitScreen = 8,
    kModeLan = 9,
    kModeLive = 10,
    kModeDemo = 11,
};
extern TweakEnum mode;

// "game/pit_lane_start": the race starts from the pit lane.
extern TweakBool pitLaneStart;

// "game/ai_difficulty": at "legend" every computer rider's blend factors are
// 1.0 and it changes gear at once.
enum AiDifficulty : unsigned {
    kAiOff = 0,
    kAiEasy = 1,
    kAiNormal = 2,
    kAiHard = 3,
    kAiLegend = 4,
};
extern TweakEnum aiDifficulty;

}  // namespace GameSettings
