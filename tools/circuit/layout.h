// The ground plan of a generated circuit: a closed polygon of 10 to 16
// control points whose corners are rounded by circular arcs (straights
// stay straight, every arc has a radius of its own), with corner templates
// placed by the seed: a hairpin (a spike of the polygon turned through more
// than 120 degrees on a radius of 20 to 26 m), a chicane (two points pushed
// apart across the middle of a long edge) and a fast sweeper (a radius of
// 110 m or more). Its first edge is the start straight. Heights come from a
// few sine waves round the lap whose steepest possible sum stays under the
// grade limit.
//
// The plane is x-z with y up. A heading h points along (cos h, sin h) in x
// and z; the track's positive side is then (-sin h, cos h), and a positive
// curvature turns towards it. The polygon runs so that the lap turns
// towards the positive side overall: the infield lies on the positive
// side.
#pragma once

#include <string>
#include <vector>

#include "core/types.h"

namespace Circuit {

enum class CornerKind : u8 { kPlain = 0, kHairpin, kChicane, kSweeper };

struct ControlPoint {
    double x = 0, z = 0;
    double radius = 0;  // of the arc that rounds the corner
    double turn = 0;    // signed, radians; positive towards the positive side
    CornerKind kind = CornerKind::kPlain;
};

// One straight or arc of the centre line.
struct Piece {
    double start = 0;   // lap distance where it begins
    double length = 0;
    double x = 0, z = 0;     // where it begins
    double heading = 0;      // where it begins
    double curvature = 0;    // signed 1 / radius; 0 on a straight
    i32 corner = -1;         // the control point an arc rounds
};

struct HeightWave {
    double amplitude = 0;  // metres
    double cycles = 0;     // whole waves a lap
    double phase = 0;
};

struct Layout {
    u32 seed = 0;  // the attempt's own seed
    std::vector<ControlPoint> points;
    std::vector<Piece> pieces;  // round the lap from the start line
    std::vector<HeightWave> waves;
    double length = 0;
    // The start straight: this much of it lies before the start line and
    // this much after.
    double straightBefore = 0;
    double straightAfter = 0;
};

// The rules every layout keeps.
constexpr double kMinLength = 2500;
constexpr double kMaxLength = 4500;
constexpr double kMinRadius = 20;
constexpr double kMaxGrade = 0.06;
constexpr double kMinStartStraight = 450;
constexpr int kMinControlPoints = 10;
constexpr int kMaxControlPoints = 16;
// A hairpin turns through at least this much; a sweeper's radius is at
// least this.
constexpr double kMinHairpinTurn = 2.1;
constexpr double kMinSweeperRadius = 110;

struct PlanPoint {
    double x = 0, y = 0, z = 0;
    double heading = 0;
    double curvature = 0;
    i32 corner = -1;  // the control point of the arc it lies on, -1 on a straight
};

// The centre line at lap distance s (any value: it wraps round the lap).
PlanPoint PointAt(const Layout& layout, double s);
double HeightAt(const Layout& layout, double s);
double GradeAt(const Layout& layout, double s);

// count points at equal lap distances from the start line.
std::vector<PlanPoint> SampleLayout(const Layout& layout, int count);

// One attempt at the layout of attemptSeed, lengthLow..lengthHigh metres
// long; false with why when it breaks a rule.
bool TryLayout(u32 attemptSeed, double lengthLow, double lengthHigh, Layout* out, std::string* why);

// Where two parts of the lap come closer than minDistance across the
// ground (a part counts as another when the lap runs much farther between
// the two points than the ground distance between them): false, with the
// two sample numbers in why. Spacing is the lap distance between samples.
bool CheckClearance(const std::vector<PlanPoint>& samples, double spacing, double minDistance, std::string* why);

// Whether samples i and j lie on different parts of the lap: the lap runs
// more than 1.6 times their ground distance plus 10 m between them.
bool OtherPart(int i, int j, int count, double spacing, double groundDistance);

}  // namespace Circuit
