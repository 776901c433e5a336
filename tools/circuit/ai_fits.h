// How the computer riders' tuning was fitted to each generated circuit:
// the curvature-to-speed table scaled, and the braking allowance ("ai/speed/
// dist_multiplier": how much of the distance to a slow point the riders
// count on for braking). The fit races twenty computer riders over three
// laps (velkor_racesim --fit --track ID) and keeps the fastest pair whose field falls
// less than kAiMaxFallsPerLap a lap each and finishes; its rows are kept in
// ai_fits.cpp as they were printed, so that the sample data does not race.
#pragma once

#include <string>

namespace Circuit {

struct AiFit {
    const char* circuit;
    double curveScale;
    double distMultiplier;
};

constexpr double kAiMaxFallsPerLap = 0.1;
// A circuit without a row: the table as it stands and the riders' default
// allowance.
constexpr AiFit kAiUnfitted = {"", 1.0, 1.5};

// The row of the circuit (its folder name), or kAiUnfitted.
const AiFit& AiFitOf(const std::string& circuit);

}  // namespace Circuit
