// Three- and four-component vectors. Points transform as row vectors:
// p' = p x M.
#pragma once

#include <cmath>

#include "core/types.h"

struct Matrix33;
struct Matrix43;

struct Vec3 {
    f32 x = 0.0f, y = 0.0f, z = 0.0f;

    constexpr Vec3() = default;
    constexpr Vec3(f32 x_, f32 y_, f32 z_) : x(x_), y(y_), z(z_) {}

    static const Vec3 zero;

    static void Add(Vec3& out, const Vec3& a, const Vec3& b) { out = Vec3(a.x + b.x, a.y + b.y, a.z + b.z); }
    static void Sub(Vec3& out, const Vec3& a, const Vec3& b) { out = Vec3(a.x - b.x, a.y - b.y, a.z - b.z); }
    static void Scale(Vec3& out, const Vec3& v, f32 s) { out = Vec3(v.x * s, v.y * s, v.z * s); }
    static void SubInPlace(Vec3& v, const Vec3& w) {
        v.x -= w.x;
        v.y -= w.y;
        v.z -= w.z;
    }
    static void ScaleInPlace(Vec3& v, f32 s) {
        v.x *= s;
        v.y *= s;
        v.z *= s;
    }
    static void DivScalar(Vec3& v, f32 s) { ScaleInPlace(v, 1.0f / s); }
    static f32 Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    static void Cross(Vec3& out, const Vec3& a, const Vec3& b) {
        out = Vec3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
    }
    // a = a x b; leaves a alone when b is the same vector.
    static void CrossInPlace(Vec3& a, const Vec3& b) {
        if (&a == &b) return;
        Cross(a, a, b);
    }
    // The same operation as Dot, under the name some callers use.
    static f32 DotSecondCopy(const Vec3& a, const Vec3& b) { return Dot(a, b); }
    // out = s x v; returns out.
    static Vec3& ScalarMultiply(Vec3& out, f32 s, const Vec3& v) {
        out = Vec3(s * v.x, s * v.y, s * v.z);
        return out;
    }
    static f32 Length(const Vec3& v) { return std::sqrt(Dot(v, v)); }
    // out = v / |v|, or zero when |v| is below 1e-5; returns out.
    static Vec3& Normalize(Vec3& out, const Vec3& v) {
        const f32 len = Length(v);
        out = len < 1e-5f ? Vec3() : Vec3(v.x / len, v.y / len, v.z / len);
        return out;
    }
    // 1/|v|, or 0 when |v| < 1e-5.
    static f32 InvLength(const Vec3& v) {
        const f32 len = Length(v);
        return len < 1e-5f ? 0.0f : 1.0f / len;
    }
    // Every component differs by less than 1e-6.
    static bool NearlyEqual(const Vec3& a, const Vec3& b) {
        return std::fabs(a.x - b.x) < 1e-6f && std::fabs(a.y - b.y) < 1e-6f && std::fabs(a.z - b.z) < 1e-6f;
    }
    // v x M (the 3x3 part).
    static void Rotate(Vec3& out, const Vec3& v, const Matrix33& m);
    static void Rotate(Vec3& out, const Vec3& v, const Matrix43& m);
    // M x v: the transposed rotation (undoes Rotate for an orthonormal M).
    static void RotateInverse(Vec3& out, const Vec3& v, const Matrix33& m);
    static void RotateInverse(Vec3& out, const Vec3& v, const Matrix43& m);
    // v x M + translation.
    static void Transform(Vec3& out, const Vec3& v, const Matrix43& m);

    friend Vec3 operator+(const Vec3& a, const Vec3& b) { return Vec3(a.x + b.x, a.y + b.y, a.z + b.z); }
    friend Vec3 operator-(const Vec3& a, const Vec3& b) { return Vec3(a.x - b.x, a.y - b.y, a.z - b.z); }
    friend Vec3 operator*(const Vec3& v, f32 s) { return Vec3(v.x * s, v.y * s, v.z * s); }
    friend Vec3 operator-(const Vec3& v) { return Vec3(-v.x, -v.y, -v.z); }
    friend bool operator==(const Vec3&, const Vec3&) = default;
};

struct Matrix44;

struct Vec4 {
    f32 x = 0.0f, y = 0.0f, z = 0.0f, w = 0.0f;

    constexpr Vec4() = default;
    constexpr Vec4(f32 x_, f32 y_, f32 z_, f32 w_) : x(x_), y(y_), z(z_), w(w_) {}

    static const Vec4 zero;

    // (v.x, v.y, v.z, w).
    static Vec4& SetXYZW(Vec4& out, const Vec3& v, f32 w) {
        out = Vec4(v.x, v.y, v.z, w);
        return out;
    }
    // Four floats as they are: a vector with its radius, or a quaternion.
    static void Copy(Vec4& out, const Vec4& v) { out = v; }

    // v x M.
    static void Transform(Vec4& out, const Vec4& v, const Matrix44& m);
    friend bool operator==(const Vec4&, const Vec4&) = default;
};
