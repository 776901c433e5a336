// Spline cursors: where a point lies along the racing spline (segment,
// fraction, 16-bit lap position) and, for a full cursor kept up to date with
// Spline::FindNearest, the track's cross-section there and the laps counted
// across the start line.
//
// Lap positions run 0..65535 over one lap and wrap; a position relative to
// the start line is (position - Spline::startLinePosition) kept as 16 bits.
#pragma once

#include "core/maths/vec3.h"
#include "core/types.h"

struct ByteBuffer;

struct SplinePos {
    u16 lapPosition = 0;
    f32 t = 0;           // 0 at the segment's first sample, 1 at the next
    i32 segment = -1;    // -1: not placed
    i16 lapCounter = 0;  // start-line crossings, forwards minus backwards
    i16 highestLap = 0;  // the largest lap counter reached
    f32 lateral = 0;     // -1 at the negative-side edge, +1 at the positive-side edge

    // The sample fields interpolated at the cursor (Spline::FindNearest).
    Vec3 centre;
    Vec3 forward;
    f32 negativeEdge = 0;
    f32 positiveEdge = 0;
    Vec3 linePoint;
    f32 signedValue = 0;
    Vec3 lineDirection;
    f32 interpolatedT = 0;  // the t the fields above were interpolated with
    f32 channelA[2] = {};   // the byte channels, as floats 0..255
    f32 channelB[2] = {};
    f32 channelC = 0;
    u8 skidPan = 0;  // the last update blended towards the skid pan

    SplinePos() = default;
    virtual ~SplinePos() = default;
    SplinePos(const SplinePos&) = default;
    SplinePos& operator=(const SplinePos&) = default;

    // Segment 0, lap position 0.
    virtual void Reset();

    // Places the cursor (segment, t and lap position only). With useHint and
    // a placed cursor near the point, only the five segments around the
    // current one are searched. Returns 0 when no segment was found,
    // otherwise 1 when the window was searched and 0 when the whole spline was.
    u8 Set(const Vec3& point, bool useHint);

    // Lap counter 0 and highest lap 1, or both 1 for a pit-lane start past
    // the start line (the result is then true).
    bool InitLapCount();

    // Segment index (u32), highest lap (u16), lap counter (u16): the state a
    // replay or a network peer carries. The lap position is found again by
    // the next Spline::FindNearest.
    void SaveState(ByteBuffer* buffer) const;
    // Reads what SaveState wrote; fields a short buffer does not hold stay as
    // they were. A segment index outside the loaded spline leaves the cursor
    // unplaced.
    void LoadState(ByteBuffer* buffer);
};

// A bike's cursor: placed nowhere yet, its laps counted from the start.
struct BikeSplinePos : SplinePos {
    BikeSplinePos();
};
