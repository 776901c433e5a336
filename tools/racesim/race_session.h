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
// Runs the steps with the controls (and the rider trace, when given).
void Run(const Options& options, ControlSource& controls, RiderTrace* trace = nullptr);
// The lines printed for each bike: laps, lap times, state.
void Report(std::FILE* out);
// Releases the bikes and the race's memory level.
void Finish();

// A bike's state in a word: riding, fallen, resetting, inactive, finished.
const char* StateWord(const struct ::Bike* bike);

}  // namespace RaceSim
