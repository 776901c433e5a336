// The race's game settings, as far as other subsystems read them yet.
#pragma once

class TweakBool;
class TweakEnum;
class TweakInt;
class TweakString;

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

// "game/track": the row of the circuit table, by its identifier.
extern TweakEnum track;

// "game/weather": "sunny", "cloudy", "rainy", "real" (the circuit's own) or
// "random" (drawn by the circuit's chances).
enum WeatherChoice : unsigned {
    kWeatherSunny = 0,
    kWeatherCloudy = 1,
    kWeatherRainy = 2,
    kWeatherReal = 3,
    kWeatherRandom = 4,
};
extern TweakEnum weather;

// "game/startpoint/filename": when not empty, the grid file to use instead
// of the circuit's ".start" (a challenge sets it); the track load writes the
// ".start" path into it when it is empty. "game/startpoint/flags": handed to
// the start-position reader (bit 0: directions from the spline).
extern TweakString startPointFile;
extern TweakInt startPointFlags;

// "game/numlaps": the race's laps (a bike has finished past them).
extern TweakInt numLaps;
// "game/no_backward_riders": bikes riding the wrong way are detected.
extern TweakBool noBackwardRiders;
// "game/scoring_mode": "championship", "tag", "stunt", "qualify".
enum ScoringMode : unsigned { kScoreChampionship = 0, kScoreTag = 1, kScoreStunt = 2, kScoreQualify = 3 };
extern TweakEnum scoringMode;
// "game/tag/mode": "ownership", "kingofthehill", "monopoly".
extern TweakEnum tagMode;
// The start phases' switches read by the bikes.
extern TweakBool phaseDemoLap;
extern TweakBool phaseStartingLights;

}  // namespace GameSettings
