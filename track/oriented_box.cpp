/*
 * Tests points against boxes at any angle: the offset from the box's centre must lie within a slab
 * across each of three axes, the third being A x B.
 */
#include "track/oriented_box.h"

namespace {

// Outside when the point lies at or beyond either face across the axis.
bool WithinSlab(const Vec3& d, const Vec3& axis, f32 extent) {
    // With a unit axis and an extent of 4, the point must lie between -2 and 2 along it; an extent
    // of 0 lets nothing in.
    const Vec3 halfSpan = axis * (extent * 0.5f);
    return Vec3::Dot(d + halfSpan, axis) > 0.0f && Vec3::Dot(d - halfSpan, axis) < 0.0f;
}

}  // namespace

bool OrientedBox::Contains(const OrientedBox& box, const Vec3& point) {
    const Vec3 d = point - box.origin;
    Vec3 axisC;
    Vec3::Cross(axisC, box.axisA, box.axisB);
    return WithinSlab(d, axisC, box.extentAB) && WithinSlab(d, box.axisA, box.extentA) &&
           WithinSlab(d, box.axisB, box.extentB);
}

bool OrientedBox::AnyContains(const Vec3& point, i32 n, const OrientedBox* boxes) {
    for (i32 i = 0; i < n; ++i) {
        if (Contains(boxes[i], point)) return true;
    }
    return false;
}
