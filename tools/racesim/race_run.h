// A race run in the program's own thread without the game's main loop: the
// race program's settings and entrants written, a memory level pushed and
// the race mode's own init, then its update step after step, as the main
// loop would run it (the step counter raised before each). The tests, the
// benchmarks and the computer riders' fit race this way; the race program
// itself runs the race inside the game's main loop (game_driver.h), with
// the same tally and report.
//
// Where the race would leave its mode, the run notes it and stays put.
#pragma once

#include <cstdio>
#include <string>

#include "core/types.h"
#include "tools/racesim/race_options.h"

struct Bike;

namespace RaceSim {

// The settings, the entrants and the race's load; false with why.
bool Start(const Options& options, std::string* why);
// The race's load on the settings and entrants as they stand (a loaded
// replay's, say), as the mode switch enters the race mode.
void StartAsSet(bool ridersDrawn);
// One step of the race mode; false once the race has asked to leave its
// mode (the run stays put).
bool Step();
// Steps until the race is over (every bike finished), or for the options'
// seconds (0: at most kLongestRace) or steps, or until it asks to leave.
// Returns the steps run.
i32 Run(const Options& options);
// The steps the run has made.
i32 StepsRun();
// Where the race asked to go when it was left ("" while it was not).
const std::string& LeftFor();
// Releases the race's memory level (its bikes and riders with it).
void Finish();
// The bike with the most others ahead of it (the one to follow to see the
// field); null without bikes.
Bike* Hindmost();

}  // namespace RaceSim
