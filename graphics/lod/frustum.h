// Points against the clip volume of a transform: how many lie outside each
// clip plane, for on-screen tests of boxes and of their shadows.
#pragma once

#include "core/maths/matrix.h"
#include "core/maths/vec3.h"

namespace Frustum {

// Each point times the matrix (w = 1), counted per clip plane (x < -w,
// x > w, y < -w, y > w, z < 0, z > w): 0 when every point lies outside one
// plane, 2 when some plane has some points outside, 1 when all are inside.
// With an offset the points moved by it get the same test and their verdict
// goes to *offsetResult.
int ClassifyPoints(const Vec3* points, const Matrix44& matrix, int count, const Vec3* offset, int* offsetResult);
// The same for the eight corners of a box given as min x, y, z then max.
int ClassifyBox(const f32 box[6], const Matrix44& matrix);

}  // namespace Frustum
