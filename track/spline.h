// The racing spline: the circuit's closed loop of samples along the track's
// centre, loaded once per race from "tracks/<name>/<name>.spline" with its
// turns (".spline_turns") and split points (".spline_splits"). Everything
// that asks where on the lap a point is goes through it (spline_pos.h).
//
// One spline at a time, kept in the globals below; they are replaced by
// every load and cleared when the memory level the spline was loaded into
// is released.
//
// Files (little-endian):
//   ".spline"         f32 lap length (metres), then 76-byte samples
//                     (spline_sample.h); trailing bytes short of a sample
//                     are ignored. Fewer than 3 samples is a read error.
//   ".spline_turns"   u32 count, then per turn a zero-terminated name (the
//                     first 59 characters are kept) and a u32 value.
//   ".spline_splits"  u32 count, then count u32 sample numbers, taken modulo
//                     the sample count; the first 4 are kept.
#pragma once

#include <cmath>

#include "core/maths/vec3.h"
#include "core/types.h"
#include "core/maths/geometry.h"
#include "track/spline_pos.h"
#include "track/spline_sample.h"

class FileReader;

struct SplineTurn {
    char name[60];  // zero-terminated, at most 59 characters
    u32 value;
};

namespace Spline {

constexpr i32 kMinSamples = 3;
constexpr u32 kMaxSplits = 4;
// A point farther than 200 units from its segment's first sample is off
// the spline's reach: the window search is skipped and no lap is counted.
constexpr f32 kReachSquared = 40000.0f;
// Segments whose racing line is longer than this have no length in the
// segment-length table.
constexpr f32 kMaxSegmentLength = 10.0f;

extern SplineSample* samples;
extern i32 count;
extern f32 lapLength;  // metres, from the file's header
// The start line: its lap position, its segment and the point it was set from.
extern u16 startLinePosition;
extern i32 startSegment;
extern Vec3 startPoint;
// Split lap positions relative to the start line; the lap timer's sectors.
extern u16 splits[kMaxSplits];
extern u32 splitCount;
extern SplineTurn* turns;
extern u32 turnCount;
// Per sample: the racing line's turn sharpness (smoothed) and the racing-line
// distance to the next sample (0 where it exceeds kMaxSegmentLength).
extern f32* curvature;
extern f32* segmentLength;

// Reads the spline file from an open reader, reversing it when the start
// layer's reverse-track cheat is on, and builds the curvature and
// segment-length tables. False (with the reader's error set and a log line)
// when the file cannot be read, holds fewer than 3 samples or memory runs
// out; the loaded spline is then left as it was.
bool Load(FileReader& reader);
// The turn table; a count of 0 gives the single turn "test turn".
bool LoadTurns(FileReader& reader);
// The split table; needs the spline and, to be relative to it, the start line.
bool LoadSplits(FileReader& reader);
// The start line at the point's place on the spline.
void SetStartLine(const Vec3& point);
// No spline: count 0 and every table null (the start line and splits too).
void Clear();

// The turn with this number, null when there is none.
const SplineTurn* TurnAt(i32 index);

// The best segment for point p among a, a+1, ... (wrapping) up to but not
// including b; every segment once when a == b. A segment brackets p when p
// lies in front of its first sample's plane; the nearest interpolated centre
// wins, the earlier segment in scan order on a tie.
struct SegmentHit {
    i32 first = -1;
    i32 next = -1;
    f32 t = 0;
};
bool FindSegment(const Vec3& p, i32 a, i32 b, SegmentHit* hit);

// The lap position between two samples at t, across the spline's wrap too.
u16 LapPositionAt(const SplineSample& first, const SplineSample& next, f32 t);

// The per-step update of a full cursor: placement, the interpolated
// cross-section, the lateral offset and lap counting (with useHint only).
// noSkidPan keeps the cursor off the skid pan's blend. crossedOnJump (may
// be null) is set to 1 when a lap was counted on a jump too long for the
// window search. Returns 1 for a tracked update, 0 when the point was not
// found, the caller gave no hint, the cursor was unplaced, or the point
// ended more than 200 units from its segment.
u8 FindNearest(SplinePos& cursor, const Vec3& p, bool useHint, bool noSkidPan, u8* crossedOnJump);

// A lap position relative to the start line as a fraction of the lap: 0..1.
inline f32 LapFraction(u16 relative) { return f32(relative) / 65535.0f; }

// Signed lap fraction from lap fraction a to other (a lap position relative
// to the start line), the shorter way round: -0.5..0.5. Callers that measure
// from one place to many work out a once.
inline f32 WrappedDeltaFrom(f32 a, u16 other) {
    const f32 b = LapFraction(other);
    const f32 d0 = b - a;
    const f32 d1 = 1.0f + b - a;
    const f32 d2 = b - (a + 1.0f);
    const f32 r = std::fabs(d0) > std::fabs(d1) ? d1 : d0;
    return std::fabs(r) > std::fabs(d2) ? d2 : r;
}

// Signed lap fraction from the cursor to other (a lap position already
// relative to the start line), the shorter way round: -0.5..0.5.
f32 WrappedDelta(const SplinePos& cursor, u16 other);

// The lowest corner speed (30..70 m/s) over the 23 segments from two ahead
// of the cursor. speed is not used.
f32 CornerSpeedAhead(const SplinePos& cursor, f32 speed);

}  // namespace Spline
