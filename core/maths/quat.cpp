/*
 * Builds quaternions from rotation matrices, blends between two quaternions and puts planes
 * through three points. The routines that divide first steer clear of a tiny divisor: FromMatrix33
 * by its choice of branch, Slerp by falling back to Lerp, and FromPoints by giving a zero plane.
 */
#include "core/maths/quat.h"

#include <algorithm>
#include <cmath>

#include "core/maths/matrix.h"

void Quat::FromMatrix33(const Matrix33& mat) {
    const auto& m = mat.m;
    const f32 trace = m[0][0] + m[1][1] + m[2][2];
    if (trace > 0.0f) {
        // The trace of a rotation matrix is 4w^2 - 1, so s is 4w; the identity has trace 3, which
        // gives s = 4 and w = 1.
        const f32 s = std::sqrt(trace + 1.0f) * 2.0f;
        *this = Quat((m[1][2] - m[2][1]) / s, (m[2][0] - m[0][2]) / s, (m[0][1] - m[1][0]) / s, 0.25f * s);
    } else if (m[0][0] >= m[1][1] && m[0][0] >= m[2][2]) {
        const f32 s = std::sqrt(1.0f + m[0][0] - m[1][1] - m[2][2]) * 2.0f;
        *this = Quat(0.25f * s, (m[0][1] + m[1][0]) / s, (m[0][2] + m[2][0]) / s, (m[1][2] - m[2][1]) / s);
    } else if (m[1][1] >= m[2][2]) {
        const f32 s = std::sqrt(1.0f + m[1][1] - m[0][0] - m[2][2]) * 2.0f;
        *this = Quat((m[0][1] + m[1][0]) / s, 0.25f * s, (m[1][2] + m[2][1]) / s, (m[2][0] - m[0][2]) / s);
    } else {
        const f32 s = std::sqrt(1.0f + m[2][2] - m[0][0] - m[1][1]) * 2.0f;
        *this = Quat((m[0][2] + m[2][0]) / s, (m[1][2] + m[2][1]) / s, 0.25f * s, (m[0][1] - m[1][0]) / s);
    }
}

void Quat::Lerp(Quat& out, const Quat& a, const Quat& b, f32 t) {
    out = Quat(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t);
}

void Quat::Slerp(Quat& out, const Quat& a, const Quat& b, f32 t) {
    // Rounding can push the dot product of nearly equal unit quaternions
    // just past 1, where acos has no value.
    const f32 cosine = std::clamp(Dot(a, b), -1.0f, 1.0f);
    const f32 theta = std::acos(cosine);
    const f32 sine = std::sin(theta);
    if (sine < 1e-5f) {
        Lerp(out, a, b, t);
        return;
    }
    // At t = 0.5 with theta at 90 degrees, both weights are sin 45 / 1, about 0.707, which keeps
    // the result at unit length.
    const f32 wa = std::sin((1.0f - t) * theta) / sine;
    const f32 wb = std::sin(t * theta) / sine;
    out = Quat(a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb);
}

void Plane::FromPoints(const Vec3& p0, const Vec3& p1, const Vec3& p2) {
    Vec3 n;
    Vec3::Cross(n, p0 - p1, p0 - p2);
    const f32 length = Vec3::Length(n);
    // The cross product's length is twice the triangle's area, so coincident and collinear points
    // both end up here.
    if (length < 1e-6f) {
        normal = Vec3::zero;
        d = 0.0f;
        return;
    }
    normal = n * (1.0f / length);
    d = -Vec3::Dot(normal, p0);
}
