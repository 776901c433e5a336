// Start positions: a grid file is u32 count, then records of nine f32
// (position, direction, and an up vector that the load replaces by
// (0, 1, 0)). Each position is found on the spline (with flag bit 0 its
// direction becomes the spline's there) and dropped onto the collision mesh
// by a ray from 100 above to 100 below. A count of 0 gives one start at
// the spline's point nearest the origin, facing along the spline. A count
// past the records the file holds is refused (nothing is kept); a count past
// capacity is cut.
#pragma once

#include "core/types.h"

class Stream;
struct StartPosition;
struct Track;

namespace TrackStarts {

bool Load(Stream& stream, const Track& track, StartPosition* out, i32 capacity, i32* count, u32 flags);

}  // namespace TrackStarts
