// One headless race: the circuit loaded as a race load does, twenty (or
// fewer) entrants with their bikes made and placed for the start, then the
// race step run as the race mode runs it:
//   controls from the source, Bikes::ClearForces, Bikes::ApplyControls,
//   the physics world's step, Bikes::UpdateAll, the race clock.
#pragma once

#include <memory>
#include <string>

#include "core/types.h"
#include "tools/racesim/race_controls.h"
#include "tools/racesim/race_options.h"

namespace RaceSim {

// Settings, circuit, entrants and bikes; false with why.
bool Start(const Options& options, std::string* why);
// Runs the steps with the controls.
void Run(const Options& options, ControlSource& controls);
// The lines printed for each bike: laps, lap times, state.
void Report(std::FILE* out);
// Releases the bikes and the race's memory level.
void Finish();

// A bike's state in a word: riding, fallen, resetting, inactive, finished.
const char* StateWord(const struct ::Bike* bike);

}  // namespace RaceSim
