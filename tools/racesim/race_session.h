// One headless race: the circuit loaded as a race load does, twenty (or
// fewer) entrants with their bikes made and placed for the start, then the
// race step run as the race mode runs it:
//   controls from the source, Bikes::ClearForces, Bikes::ApplyControls,
//   the physics world's step, Bikes::UpdateAll, Riders::UpdateAll, the race
//   clock. The riders are loaded after the bikes.
#pragma once

#include <memory>
#include <string>

#include "core/types.h"
#include "tools/racesim/race_controls.h"
#include "tools/racesim/race_options.h"

namespace RaceSim {

// Settings, circuit, entrants and bikes; false with why.
bool Start(const Options& options, std::string* why);
class RiderTrace;
// Runs the steps with the controls: the options' seconds (0: at most
// kLongestRace), ending once every bike has finished. Each bike's lap
// times, falls and finishing place are kept for the report.
// Each step the riders are animated after the bikes, and the rider trace,
// when given, prints the rows of its rider.
void Run(const Options& options, ControlSource& controls, RiderTrace* trace = nullptr);
// The lap table (each bike's lap times, best lap, falls, resets and
// state), the falls per lap over the field and the finishing order.
void Report(std::FILE* out);

// What the run kept, by bike index.
struct Tally {
    static constexpr i32 kMaxLaps = 50;
    i32 laps[kMaxLaps] = {};  // lap times in race frames
    i32 lapCount = 0;
    i32 crashes = 0;
    i32 finishFrame = -1;  // -1 not finished
    i32 place = 0;         // 1 the winner, 0 not finished
};
const Tally& TallyOf(i32 index);
// Falls over laps finished by the whole field (0 with no lap finished).
f64 CrashesPerLap();
// Releases the bikes and the race's memory level.
void Finish();

// A bike's state in a word: riding, fallen, resetting, inactive, finished.
const char* StateWord(const struct ::Bike* bike);

}  // namespace RaceSim
