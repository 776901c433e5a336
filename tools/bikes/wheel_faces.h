// The wheels' faces the bike atlas paints and the liveries' atlas shades
// alike: a brightness for a point of a face.
#pragma once

#include <cmath>

#include "core/types.h"

namespace BikeWheels {

// A wheel's face at (x, y) in -1..1 of its square: the tyre's wall, the
// rim, five cast spokes or many wire ones over the dark gaps, the brake
// disc with its holes, the hub and the axle nut.
inline f32 FaceShade(f32 x, f32 y, bool spoked) {
    const f32 r = std::sqrt(x * x + y * y), angle = std::atan2(y, x);
    if (r > 0.93f) return 26.0f;
    if (r > 0.82f) return r > 0.9f ? 120.0f : 165.0f;
    if (r < 0.07f) return 90.0f;
    if (r < 0.20f) return 150.0f;
    constexpr f32 kTau = 6.2831853f;
    bool spoke;
    if (spoked) {
        // Wire spokes leave the hub at a tangent, half each way.
        const u32 n = 24;
        const f32 twist = (std::fmod(std::floor(angle / kTau * f32(n) + 100.0f), 2.0f) < 1.0f ? 1.0f : -1.0f) *
                          0.35f * (r - 0.2f);
        const f32 a = (angle + twist) / kTau * f32(n);
        spoke = std::fabs(a - std::round(a)) * kTau / f32(n) * r < 0.014f;
    } else {
        const f32 a = angle / kTau * 5.0f;
        const f32 width = 0.05f + 0.06f * (0.82f - r);
        spoke = std::fabs(a - std::round(a)) * kTau / 5.0f * r < width;
    }
    const bool disc = r > 0.44f && r < 0.64f;
    if (disc && !spoke) {
        const f32 a = angle / kTau * 18.0f;
        const bool hole = std::fabs(r - 0.54f) < 0.03f && std::fabs(a - std::round(a)) < 0.18f;
        return hole ? 40.0f : 178.0f;
    }
    if (spoke) return spoked ? 205.0f : 70.0f;
    return 14.0f;
}

}  // namespace BikeWheels
