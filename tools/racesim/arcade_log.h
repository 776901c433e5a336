// The arcade race's log: one line per scoring event of the arcade rules as
// it happens (the run's step, the bike, the slot and the points), then a
// table of every bike's arcade score and a closing line of the counts.
#pragma once

#include <cstdio>

namespace RaceSim {

// From now on each bank, forfeit, lap bonus, time-up and place bonus is
// printed to out, and counted.
void StartArcadeLog(std::FILE* out);
// The step of the run about to be run (1 the first of the race).
void SetArcadeLogStep(int step);
// No more lines.
void StopArcadeLog();
// The table (bike, rider, total, banked per slot, lost) and
// "arcade: N banked, M forfeited, top score S".
void PrintArcadeTable(std::FILE* out);

}  // namespace RaceSim
