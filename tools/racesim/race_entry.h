// What the race program writes before a race, as a frontend would: the game
// settings its options ask for (circuit, laps, start, mode, race end, start
// phases, settings lines) and the entrants (the local players on the first
// grid slots, then computer riders of the roster in the order the step
// counter draws).
#pragma once

#include <string>

#include "tools/racesim/race_options.h"

namespace RaceSim {

// The circuit's row for an identifier or a row number; -1 when none.
i32 CircuitOf(const std::string& track);
// False with why when the circuit is not in the table.
bool WriteRaceSettings(const Options& options, std::string* why);

}  // namespace RaceSim
