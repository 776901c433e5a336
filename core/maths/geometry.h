// Small value helpers the riders share with the cameras and the track
// spline: a three-row segment record and the turn-sharpness measure of three
// points. The box helpers (BBox::Extend, BBox::ExtendBySphere) and the
// four-float ones (Vec4::SetXYZW, Vec4::Copy) live with their types in
// this folder.
#pragma once

#include "core/maths/vec3.h"

// A vector and two three-float records carried with it, copied bit for bit.
struct Segment {
    Vec3 vector;
    Vec3 first;
    Vec3 second;

    static void Set(Segment& out, const Vec3& vector, const Vec3& first, const Vec3& second) {
        out.vector = vector;
        out.first = first;
        out.second = second;
    }
};

namespace Spline {

// How sharply the path a -> b -> c turns at b, seen from above (heights are
// ignored): half the sine of the turn angle, so 0 on a straight line and 0.5
// at a right angle, never above 1. 0 when a and b, or b and c, are the same
// point (every component within 1e-6), and 0 when both steps are vertical.
f32 Curvature3(const Vec3& a, const Vec3& b, const Vec3& c);

}  // namespace Spline
