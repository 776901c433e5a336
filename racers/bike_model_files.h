// A bike model's small files beside its mesh, "bikes_2002/bikes/<model>":
//   ".bounds": six f32, the model's box (least x, y, z, greatest x, y, z);
//   ".pivots": u32 n, then n points of three f32 in model space (x to the
//   side, y up, z forward): 0 the rear axle at rest, 1 the swingarm's
//   pivot, 2 and 3 two points on the steering axis (2 the one the front
//   wheel slides through, 3 the handlebars' origin), 4 and 5 kept, 6 the
//   rider's mount, 7 and 8 the exhaust outlets. n is 7, 8 or 9.
// All little-endian. What the pivots give at load: the exhaust count
// (n - 7), the swingarm's length |0 - 1| and the unit steering axis
// unit(2 - 3) (zero when the points nearly meet).
#pragma once

#include "core/maths/vec3.h"
#include "core/types.h"

class Stream;

struct BikePivots {
    static constexpr u32 kMaxPoints = 9;
    u32 count = 0;
    Vec3 points[kMaxPoints];
    i32 exhaustCount = 0;
    f32 swingarmLength = 0.0f;
    Vec3 steeringAxis;
};

namespace BikeModelFiles {

constexpr u32 kBoundsBytes = 24;

// Reads a ".bounds" stream into box; a short file is refused (a log line,
// the stream's error set, box untouched).
bool ReadBounds(Stream& stream, f32 box[6]);
// Reads a ".pivots" stream into pivots and works out what the points give.
// More points than the bike keeps, or fewer than the file holds, are
// refused as above. A count other than 7, 8 or 9 leaves the exhaust count
// as it was.
bool ReadPivots(Stream& stream, BikePivots& pivots);

// The same from "<prefix>bikes_2002/bikes/<model>.bounds" and ".pivots"
// (prefix a mount such as "data(noassert)|", or empty).
bool LoadBounds(const char* prefix, const char* model, f32 box[6]);
bool LoadPivots(const char* prefix, const char* model, BikePivots& pivots);

}  // namespace BikeModelFiles
