// One sample of the racing spline: a cross-section of the track at a point of
// its centre line, 76 bytes in the ".spline" file and in memory.
#pragma once

#include "core/maths/vec3.h"
#include "core/types.h"

struct SplineSample {
    Vec3 centre;
    Vec3 forward;          // unit normal of the cross-section, in the driving direction
    f32 negativeEdge = 0;  // below 0: the edge along -side
    f32 positiveEdge = 0;  // above 0: the edge along +side
    Vec3 linePoint;        // the racing line
    Vec3 lineDirection;
    f32 signedValue = 0;  // the racing line's lateral offset; negated on a reversed track
    f32 lapFraction = 0;  // 0..1, growing in the driving direction
    i32 turnIndex = -1;   // the turn this sample belongs to, -1 for none (HUD arrows, track points)
    u8 pairA[2] = {};     // one per side, swapped on a reversed track (reflection strength)
    u8 pairB[2] = {};     // one per side, swapped on a reversed track
    u8 byteC = 0;         // cover over the track: 0 open sky, 255 a tunnel
    u8 spare[3] = {};

    static constexpr u32 kBytes = 76;

    // Field by field, little-endian.
    static SplineSample Decode(const u8* bytes);
    static void Encode(const SplineSample& sample, u8* bytes);
};

static_assert(sizeof(SplineSample) == SplineSample::kBytes);
