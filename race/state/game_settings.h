// The game settings: the block of tweak variables under "game/" (and a few
// neighbours) that describes a race. The frontend, the career, the network
// set-up and the attract sequence write them through the race set-up
// (race_setup.h) and then enter the race mode, which reads them throughout
// the race. A setting of an enumeration or on/off variable always takes the
// first allowed value at or after the wanted one.
#pragma once

#include "core/tweak/tweak_kinds.h"
#include "core/types.h"
#include "race/state/race_end_settings.h"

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

// "game/numlaps": the race's laps (a bike has finished past them);
// "game/max_bikes": at most this many bikes (1..20).
extern TweakInt numLaps;
extern TweakInt maxBikes;
extern TweakBool noCollisions;
// "game/no_backward_riders": bikes riding the wrong way are detected.
extern TweakBool noBackwardRiders;
// "game/pit_lane_start": the race starts from the pit lane.
extern TweakBool pitLaneStart;
extern TweakBool aiCatchup;      // "ai/catchup/on"
extern TweakBool storeReplay;    // "game/store_replay"
extern TweakBool startGridScoringMode;     // "overlays/messages/startgridscoringmode"
extern TweakBool disableGridOverlay;       // "ui/startinggridscreen/disablegridoverlay"

// "game/scoring_mode": "championship", "tag", "stunt", "qualify".
enum ScoringMode : unsigned { kScoreChampionship = 0, kScoreTag = 1, kScoreStunt = 2, kScoreQualify = 3 };
extern TweakEnum scoringMode;
// "game/tag/mode": "ownership", "kingofthehill", "monopoly".
extern TweakEnum tagMode;
// "game/race_end", "game/timelimit" and "game/ghost_bike" are in
// race/state/race_end_settings.h.

// The start phases' switches (race_clock.h).
extern TweakBool phaseStartingGrid;
extern TweakBool phaseUmbrellaGirls;
extern TweakBool phaseSpinCamera;
extern TweakBool phaseStartingLights;
extern TweakBool phaseDemoLap;

// Who the race's messages are shown for: "never", "always", "humans",
// "local", "remote", "airemote".
enum MessageAudience : unsigned { kNever = 0, kAlways, kHumans, kLocal, kRemote, kAiRemote };
extern TweakEnum messageLeader;
extern TweakEnum messageCrash;
extern TweakEnum messageSplit;
extern TweakEnum messageSection;
extern TweakEnum messageFastestLap;
extern TweakEnum messageWinner;

// The stunt scores ("game/stunt/...").
constexpr i32 kStuntScoreCount = 11;
extern TweakInt stuntScores[kStuntScoreCount];

extern TweakBool showMap;   // "overlays/map/show"

// "game/startpoint/filename": when not empty, the grid file to use instead
// of the circuit's ".start" (a challenge sets it); the track load writes the
// ".start" path into it when it is empty. "game/startpoint/flags": handed to
// the start-position reader (bit 0: directions from the spline).
extern TweakString startPointFile;
extern TweakInt startPointFlags;
extern TweakInt challengeNumber;  // "challenge/number"
// "game/simbase/easy" .. "legend".
extern TweakFloat simBase[4];

// The values of a fresh race set-up, in the order of the table above:
// a demo race that never ends, every start phase off, messages and rules at
// their set-up values; every entrant empty, no used riders, the session
// words 0, and the fifteen cheats off.
void ResetDefaults();

}  // namespace GameSettings
