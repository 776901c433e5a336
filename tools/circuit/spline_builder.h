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

// A turn found along a closed centre line: a run of samples that turn
// tighter than 300 m (runs closer than four samples joined), at least three
// long; it may wrap past the last sample.
struct TurnSpan {
    int first = 0;
    int length = 0;
    int tightest = 0;       // the sample of the smallest radius
    double radius = 0;      // there, measured over 25 m chords either side
    bool towardsPositive = false;
    u32 kind = kTurnNone;   // by the radius and the side
};
std::vector<TurnSpan> FindTurns(const std::vector<Point3>& centre);

// How the racing line is drawn: cut towards the inside of each corner by
// its radius (the oval and the loop), or pulled straight like a band
// stretched between the track's edges, which lowers its curvature
// everywhere (the generated circuits).
enum class RacingLine { kApexCut, kSmoothed };

struct SplineOptions {
    RacingLine line = RacingLine::kApexCut;
    // The smoothed line keeps this far from each edge of the road.
    double lineMargin = 1.5;
    // Split sample numbers; none given: a third and two thirds round.
    std::vector<u32> splits;
};

// The spline through centre points spaced evenly round a closed line of
// the given length.
SplinePlan BuildSpline(const std::string& name, const std::vector<Point3>& centre, double lapLength,
                       const SplineOptions& options = SplineOptions());

// "oval": 1,100 m (300 m straights, half circles of 79.6 m), 220 samples.
SplinePlan OvalPlan();
// "loop": the procedural loop of seed 7 through 14 corners, scaled to
// samples x 5 m (1,000 samples, 5 km, unless asked otherwise).
SplinePlan LoopPlan(int samples = 1000, u32 seed = 7);

}  // namespace Circuit
