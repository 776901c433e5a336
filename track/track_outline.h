// The circuit's outline: the racing spline's centre taken at every fifth
// sample (x and z), kept for the demo lap's panel and the frontend's
// circuit pictures, so that both draw the same shape. Rebuilt when the
// spline it was taken from changes.
#pragma once

#include "core/types.h"

namespace TrackOutline {

constexpr i32 kStep = 5;
constexpr i32 kMaxPoints = 4096;

struct Outline {
    i32 count = 0;
    f32 x[kMaxPoints] = {};
    f32 z[kMaxPoints] = {};
    f32 minX = 0, minZ = 0, maxX = 0, maxZ = 0;
};

// The loaded spline's outline (empty without a spline).
const Outline& Current();
// An outline of samples given as x, z pairs (every kStep-th taken).
void Build(Outline& out, const f32* xz, i32 samples);

}  // namespace TrackOutline
