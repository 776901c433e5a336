// Small rotation arithmetic for our rigs: quaternions (x, y, z, w) that
// turn vectors as v' = q v q*, composed the way the game's pose holder
// builds its bones (a child's world rotation is its parent's times its own).
#pragma once

#include <cmath>

#include "core/types.h"

namespace Rig {

struct V3 {
    f32 x = 0, y = 0, z = 0;
};
struct Q {
    f32 x = 0, y = 0, z = 0, w = 1;
};

constexpr f32 kPi = 3.14159265358979f;
inline f32 Rad(f32 degrees) { return degrees * kPi / 180.0f; }

inline V3 Add(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline V3 Sub(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline V3 Scale(V3 a, f32 s) { return {a.x * s, a.y * s, a.z * s}; }
inline f32 Dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline V3 Cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline f32 Length(V3 a) { return std::sqrt(Dot(a, a)); }
inline V3 Unit(V3 a) {
    const f32 l = Length(a);
    return l > 1e-6f ? Scale(a, 1.0f / l) : V3{};
}
inline V3 Lerp(V3 a, V3 b, f32 t) { return Add(a, Scale(Sub(b, a), t)); }

inline Q Mul(Q a, Q b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}
inline Q Conj(Q q) { return {-q.x, -q.y, -q.z, q.w}; }
inline f32 QDot(Q a, Q b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
inline Q Normalised(Q q) {
    const f32 l = std::sqrt(QDot(q, q));
    return l > 1e-9f ? Q{q.x / l, q.y / l, q.z / l, q.w / l} : Q{};
}
inline Q AxisAngle(V3 axis, f32 radians) {
    const V3 a = Unit(axis);
    const f32 s = std::sin(0.5f * radians);
    return {a.x * s, a.y * s, a.z * s, std::cos(0.5f * radians)};
}
inline V3 Rotate(Q q, V3 v) {
    const Q p = Mul(Mul(q, Q{v.x, v.y, v.z, 0}), Conj(q));
    return {p.x, p.y, p.z};
}
// Turns about x (pitch), then y (yaw), then z (roll), in degrees, each about
// the fixed axes.
inline Q Euler(f32 pitch, f32 yaw, f32 roll) {
    return Mul(AxisAngle({0, 0, 1}, Rad(roll)), Mul(AxisAngle({0, 1, 0}, Rad(yaw)), AxisAngle({1, 0, 0}, Rad(pitch))));
}
// The shortest turn that takes unit direction a to unit direction b.
inline Q Arc(V3 a, V3 b) {
    a = Unit(a);
    b = Unit(b);
    const f32 d = Dot(a, b);
    if (d > 0.99999f) return {};
    if (d < -0.99999f) {
        V3 side = Cross(a, {1, 0, 0});
        if (Length(side) < 1e-3f) side = Cross(a, {0, 1, 0});
        return AxisAngle(side, kPi);
    }
    const V3 c = Cross(a, b);
    return Normalised({c.x, c.y, c.z, 1.0f + d});
}
inline Q Slerp(Q a, Q b, f32 t) {
    f32 d = QDot(a, b);
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    if (d > 0.9995f) {
        return Normalised({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t});
    }
    const f32 w = std::acos(d), s = std::sin(w);
    const f32 ka = std::sin((1 - t) * w) / s, kb = std::sin(t * w) / s;
    return Normalised({ka * a.x + kb * b.x, ka * a.y + kb * b.y, ka * a.z + kb * b.z, ka * a.w + kb * b.w});
}
// The angle between two rotations, in degrees.
inline f32 AngleBetween(Q a, Q b) {
    const f32 d = std::fabs(QDot(Normalised(a), Normalised(b)));
    return 2.0f * std::acos(d > 1.0f ? 1.0f : d) * 180.0f / kPi;
}

}  // namespace Rig
