// Boxes placed at any angle: the reset, slow-down and skid-pan zones of a
// circuit (48 bytes each in the track files).
#pragma once

#include "core/maths/vec3.h"
#include "core/types.h"

struct OrientedBox {
    Vec3 origin;  // the box's centre
    Vec3 axisA;
    Vec3 axisB;
    f32 extentAB = 0;  // full length along A x B
    f32 extentB = 0;   // full length along B
    f32 extentA = 0;   // full length along A

    // Strictly inside: a point on a face is outside.
    static bool Contains(const OrientedBox& box, const Vec3& point);
    // Whether any of the first n boxes contains the point (false for n < 1).
    static bool AnyContains(const Vec3& point, i32 n, const OrientedBox* boxes);
};
