// The race program's race inside the game's main loop: step after step until
// every bike has finished (or the race is left, or a limit is reached), with
// the tally, the digest, the camera log, the rider trace and the grabs, and
// with the first camera's kind held where the options ask.
#pragma once

#include <cstdio>

#include "core/types.h"
#include "tools/racesim/race_options.h"

namespace RaceSim {

class CameraLog;
class EngineLog;
class DigestFile;

struct DrivenRace {
    i32 steps = 0;
    f64 seconds = 0.0;  // from the race's first step to its last
    f64 processorSeconds = 0.0;  // the processor time of every thread meanwhile
    bool pictures = true;  // every grab asked for was written
    bool finished = false;  // every bike finished
};

// The race entered last (EnterRace) run to its end; phase lines go to
// phases (null for none); digest and log may be null.
DrivenRace DriveRace(const Options& options, std::FILE* phases, DigestFile* digest, CameraLog* log,
                     EngineLog* engine = nullptr);

// The cameras held on the options' kind (none with --camera unset) and on
// the bikes they followed at the first call (first true).
void HoldCameraKind(const Options& options, bool first);

}  // namespace RaceSim
