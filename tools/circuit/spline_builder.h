// The racing spline of a generated circuit: samples at a constant arc
// length along its centre line, with the track's edges, a racing line that
// cuts to the inside of each corner, lap fractions, the turns found along
// the line and the split points.
#pragma once

#include <string>
#include <vector>

#include "core/types.h"
#include "tools/circuit/centre_line.h"
#include "track/spline_sample.h"

namespace Circuit {

// Samples 5 m apart; the track 12 m wide.
constexpr double kSampleSpacing = 5.0;
constexpr double kHalfWidth = 6.0;

// Turn kinds (the turn table's value, which picks the HUD's warning
// arrow): 1 no arrow; then by the corner's tightest radius, gentle (2, 3),
// medium (4, 5), sharp (6, 7) and hairpin (8, 9), the even kind for a turn
// towards the negative side of the track, the odd one towards the positive.
enum TurnKind : u32 {
    kTurnNone = 1,
    kTurnGentle = 2,
    kTurnMedium = 4,
    kTurnSharp = 6,
    kTurnHairpin = 8,
};

struct TurnRecord {
    std::string name;
    u32 kind = kTurnNone;
};

struct SplinePlan {
    std::string name;  // the circuit's folder and file name
    f32 lapLength = 0;
    std::vector<SplineSample> samples;
    std::vector<TurnRecord> turns;
    std::vector<u32> splits;  // sample numbers
};

// The spline through centre points spaced evenly round a closed line of
// the given length.
SplinePlan BuildSpline(const std::string& name, const std::vector<Point3>& centre, double lapLength);

// "oval": 1,100 m (300 m straights, half circles of 79.6 m), 220 samples.
SplinePlan OvalPlan();
// "loop": the procedural loop of seed 7 through 14 corners, scaled to
// samples x 5 m (1,000 samples, 5 km, unless asked otherwise).
SplinePlan LoopPlan(int samples = 1000, u32 seed = 7);

}  // namespace Circuit
