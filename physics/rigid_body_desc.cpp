/*
 * Writes diagonal inertia tensors about the solid's centre, with the axes along its edges or its
 * length.
 */
#include "physics/rigid_body_desc.h"

namespace {
constexpr f32 kTwelfth = 0.083333336f;
}

void SetBoxInertia(Matrix33& inertia, f32 mass, f32 x, f32 y, f32 z) {
    Matrix33::Set(inertia, mass * (y * y + z * z) * kTwelfth, 0, 0, 0, mass * (x * x + z * z) * kTwelfth, 0, 0, 0,
                  mass * (x * x + y * y) * kTwelfth);
}

void SetCylinderInertia(Matrix33& inertia, f32 mass, f32 radius, f32 length) {
    // Mass 12, radius 2, length 1: 12 * (1/12 + 1) = 13 across, 24 about z.
    const f32 across = mass * (length * length * kTwelfth + radius * radius * 0.25f);
    Matrix33::Set(inertia, across, 0, 0, 0, across, 0, 0, 0, mass * radius * radius * 0.5f);
}
