// What a race run keeps for its report: each bike's lap times, falls and
// finish; the report itself (the lap table, the falls per lap, the results
// table in race order) and the phase changes as they happen.
#pragma once

#include <cstdio>

#include "core/types.h"

struct Bike;

namespace RaceSim {

struct Tally {
    static constexpr i32 kMaxLaps = 50;
    i32 laps[kMaxLaps] = {};  // lap times in race frames
    i32 lapCount = 0;
    i32 crashes = 0;       // falls before the finish
    i32 finishFrame = -1;  // -1 not finished
    i32 place = 0;         // 1 the winner, 0 not finished
};

// A new race: every tally empty, the phase unseen; phases go to out (null
// for none).
void BeginTally(std::FILE* phases);
// After a step: laps, falls, finishes and a line for a new phase.
void CountStep();
const Tally& TallyOf(i32 index);
// Falls over laps finished by the whole field (0 with no lap finished).
f64 CrashesPerLap();
// Every bike has finished.
bool EveryBikeFinished();
// A bike's state in a word: riding, fallen, resetting, inactive, finished.
const char* StateWord(const Bike* bike);
// The lap table, the falls per lap and the results table.
void Report(std::FILE* out);

namespace race_tally {
// The rider's shown name, "-" for none.
const char* RiderName(const Bike* b);
}  // namespace race_tally

}  // namespace RaceSim
