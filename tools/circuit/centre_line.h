// Closed centre lines of our generated circuits, in metres (y up), and their
// resampling at a constant arc length.
#pragma once

#include <vector>

#include "core/types.h"

namespace Circuit {

struct Point3 {
    double x = 0, y = 0, z = 0;
};

// A closed line as a dense polyline; the last point joins the first.
using Polyline = std::vector<Point3>;

// An oval: two straights of the given length joined by two half circles,
// flat. It starts half way along the first straight, which runs along +x
// at z = -radius.
Polyline Oval(double straight, double radius);

// A closed loop through `corners` points placed round a circle of the given
// radius at seeded random angles, radii and heights, joined by a centripetal
// Catmull-Rom curve (which neither loops nor cusps between its points). The
// same seed always gives the same loop.
Polyline ProceduralLoop(u32 seed, int corners, double radius);

// The length round the closed polyline.
double Length(const Polyline& line);

// The polyline scaled across the ground (x and z; heights kept) until its
// length is the given one.
Polyline ScaledToLength(const Polyline& line, double length);

// count points at a constant arc length round the closed polyline, the
// first at its first point.
std::vector<Point3> Resample(const Polyline& line, int count);

}  // namespace Circuit
