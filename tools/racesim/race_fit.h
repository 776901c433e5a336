// The computer riders' fit to a circuit (velkor_racesim --fit): twenty of
// them race three laps under each pair of curve scale and braking
// allowance, from the fastest down, and the first pair whose field falls
// less than Circuit::kAiMaxFallsPerLap a lap each and all finish is kept.
// The pairs are set as locked settings, so the circuit's own ".aiparams"
// does not change them.
#pragma once

#include <cstdio>
#include <string>

#include "core/types.h"

namespace RaceSim {

struct FitResult {
    std::string circuit;
    f64 curveScale = 1.0;
    f64 distMultiplier = 1.5;
    f64 fallsPerLap = 0.0;
    f64 bestLap = 0.0;  // seconds, over the field
    bool found = false;
};

// Races the circuit (identifier or row number) with one pair; false with
// why when it cannot be started.
bool RaceWith(const std::string& track, f64 curveScale, f64 distMultiplier, FitResult* out, std::string* why);
// The fit of one circuit; progress lines go to log (may be null).
bool FitCircuit(const std::string& track, FitResult* out, std::string* why, std::FILE* log);
// The row ai_fits.cpp keeps for the result.
std::string FitRow(const FitResult& result);

}  // namespace RaceSim
