// Quaternions (x, y, z, w), rotation by angle a about unit axis n being
// (n sin(a/2), cos(a/2)), and planes.
#pragma once

#include "core/types.h"
#include "core/maths/vec3.h"

struct Matrix33;

struct Quat {
    f32 x = 0.0f, y = 0.0f, z = 0.0f, w = 1.0f;

    constexpr Quat() = default;
    constexpr Quat(f32 x_, f32 y_, f32 z_, f32 w_) : x(x_), y(y_), z(z_), w(w_) {}

    // Trace method; when the trace is not positive the largest diagonal
    // element picks the axis.
    void FromMatrix33(const Matrix33& m);

    static f32 Dot(const Quat& a, const Quat& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    static void Scale(Quat& out, const Quat& q, f32 s) { out = Quat(q.x * s, q.y * s, q.z * s, q.w * s); }
    // a + (b - a) t, componentwise.
    static void Lerp(Quat& out, const Quat& a, const Quat& b, f32 t);
    // Spherical interpolation without a shortest-path flip; the linear form
    // when the angle's sine is below 1e-5.
    static void Slerp(Quat& out, const Quat& a, const Quat& b, f32 t);

    friend bool operator==(const Quat&, const Quat&) = default;
};

struct Plane {
    Vec3 normal;  // unit
    f32 d = 0.0f;  // n.p + d = 0 on the plane

    // n = normalise((p0 - p1) x (p0 - p2)), d = -(n.p0); all zero when the
    // points do not span a plane.
    void FromPoints(const Vec3& p0, const Vec3& p1, const Vec3& p2);
};
