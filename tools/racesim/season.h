// A season of the race program: rounds on circuits 0, 1, ... one after
// another, each a real race of the race mode with the first riders of the
// circuit's grid row of the roster; the roster riders the race did not run
// get simulated times behind them. Each round's results are ranked, the
// points added to one standings table, and both printed; the last line
// names the leader:
//   season: N rounds, R riders, P points, leader NAME POINTS
#pragma once

#include <cstdio>
#include <string>

#include "tools/racesim/race_options.h"

namespace RaceSim {

// The season of options.season rounds inside the started game; false with
// why when a round could not be raced to its end.
bool RunSeason(const Options& options, std::FILE* out, std::string* why);

}  // namespace RaceSim
