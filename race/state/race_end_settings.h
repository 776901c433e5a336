// The settings of how a race ends and what a lap may record, read by the lap
// timer and the race order: "game/race_end" (the laps, a time limit or
// never), "game/timelimit" (seconds) and "game/ghost_bike" (a ghost rides:
// a lap's no-record mark carries over to the next lap).
#pragma once

class TweakBool;
class TweakEnum;
class TweakInt;

namespace GameSettings {

enum RaceEnd : unsigned { kEndLapCount = 0, kEndTimeLimit = 1, kEndNever = 2 };
extern TweakEnum raceEnd;
extern TweakInt timeLimit;
extern TweakBool ghostBike;

}  // namespace GameSettings
