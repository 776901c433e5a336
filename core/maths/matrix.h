// Rotations and transforms in the row-vector convention: row i of a
// rotation is axis i, and a point p transforms as p x M
// (p'j = sum over i of pi * Mij); the translation is the last row.
// Every product is computed into a temporary first, so the output may be
// one of the inputs.
#pragma once

#include "core/types.h"
#include "core/maths/vec3.h"

struct Quat;

struct Matrix33 {
    f32 m[3][3];

    static const Matrix33 identity;

    // Each row of a rotated by b.
    static void Multiply(Matrix33& out, const Matrix33& a, const Matrix33& b);
    // R^T x tensor x R: a tensor along the axes R's rows hold (a body's
    // inertia) along the world's. The same operations in the same order as
    // Multiply(out, Transposed(R), tensor x R); out may be an input.
    static void Conjugate(Matrix33& out, const Matrix33& tensor, const Matrix33& r);
    // (a's row, 0) x b for rows 0 to 2; row 3 is b's row 3.
    static void MultiplyMatrix44(Matrix44& out, const Matrix33& a, const Matrix44& b);
    // Axis rows a x b's rotation; translation b's translation.
    static void MultiplyMatrix43(Matrix43& out, const Matrix33& a, const Matrix43& b);
    static bool Invert(Matrix33& out, const Matrix33& m);
    // Gauss-Jordan elimination with partial pivoting. A singular matrix
    // (a zero pivot) becomes the identity and false is returned.
    static bool InvertInPlace(Matrix33& m);

    void SetRotationX(f32 angle);
    // About X, then about Y.
    void SetRotationXY(f32 angleX, f32 angleY);
    void FromQuat(const Quat& q);
    // Axis 2 along the direction from `from` to `to`, axis 0 perpendicular
    // to it and to the world Y axis (or to `up`), axis 1 their cross
    // product. Identity when the points are closer than 1e-6.
    void LookAlong(const Vec3& from, const Vec3& to);
    void LookAlong(const Vec3& from, const Vec3& to, const Vec3& up);

    Vec3 Row(int i) const { return Vec3(m[i][0], m[i][1], m[i][2]); }
    void SetRow(int i, const Vec3& v) {
        m[i][0] = v.x;
        m[i][1] = v.y;
        m[i][2] = v.z;
    }

    // Stores nine values row by row.
    static Matrix33& Set(Matrix33& out, f32 a, f32 b, f32 c, f32 d, f32 e, f32 f, f32 g, f32 h, f32 i) {
        out.m[0][0] = a; out.m[0][1] = b; out.m[0][2] = c;
        out.m[1][0] = d; out.m[1][1] = e; out.m[1][2] = f;
        out.m[2][0] = g; out.m[2][1] = h; out.m[2][2] = i;
        return out;
    }
    // out = the transpose of m (out may be m).
    static Matrix33& Transposed(const Matrix33& m, Matrix33& out) {
        const Matrix33 t = m;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) out.m[r][c] = t.m[c][r];
        return out;
    }
};

struct Matrix43 {
    f32 m[4][3];  // X, Y, Z axis rows, then the origin row

    static const Matrix43 identity;

    // Composes two transforms: R = Ra x Rb, t = ta x Rb + tb.
    static void Multiply(Matrix43& out, const Matrix43& a, const Matrix43& b);
    // Axis rows and the translation row each rotated by b.
    static void MultiplyMatrix33(Matrix43& out, const Matrix43& a, const Matrix33& b);
    // Rows read as (axis, 0) and (translation, 1), times a 4x4.
    static void MultiplyMatrix44(Matrix44& out, const Matrix43& a, const Matrix44& b);

    void SetRotationX(f32 angle);
    void SetRotationY(f32 angle);
    void SetRotationZ(f32 angle);
    // About a unit axis.
    void SetRotationAxis(const Vec3& axis, f32 angle);
    void SetRotationQuat(const Quat& q);
    void Set(const Vec3& axisX, const Vec3& axisY, const Vec3& axisZ, const Vec3& origin);
    // For orthonormal axes: out undoes this transform.
    void InverseRigid(Matrix43& out) const;

    Vec3 Row(int i) const { return Vec3(m[i][0], m[i][1], m[i][2]); }
    void SetRow(int i, const Vec3& v) {
        m[i][0] = v.x;
        m[i][1] = v.y;
        m[i][2] = v.z;
    }
};

struct Matrix44 {
    f32 m[4][4];  // the fourth row holds the translation

    static const Matrix44 identity;

    // Each row of a through Vec4::Transform by b.
    static void Multiply(Matrix44& out, const Matrix44& a, const Matrix44& b);
    // In every row of a the first three columns are rotated by b; the
    // fourth is copied.
    static void MultiplyMatrix33(Matrix44& out, const Matrix44& a, const Matrix33& b);
    // v x M with the fourth row as translation (no division by w).
    static void TransformPoint(Vec3& out, const Vec3& v, const Matrix44& m);
    // Rows 0..2: the rotation's rows each followed by 0; row 3: the
    // translation followed by 1.
    static Matrix44& FromMatrix3x4(Matrix44& out, const Matrix33& rotation, const Vec3& translation) {
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) out.m[r][c] = rotation.m[r][c];
            out.m[r][3] = 0.0f;
        }
        out.m[3][0] = translation.x;
        out.m[3][1] = translation.y;
        out.m[3][2] = translation.z;
        out.m[3][3] = 1.0f;
        return out;
    }
};

// Other modules name the same matrices by their shapes.
using Matrix3x3 = Matrix33;
using Matrix3x4 = Matrix43;
using Matrix4x4 = Matrix44;

// Three rows of four: rotation in the first three columns, translation in
// the fourth.
struct Matrix34 {
    f32 m[3][4];

    static void TransformPoint(Vec3& out, const Vec3& v, const Matrix34& m);
};

namespace MatrixRows {

// Row vector (x, y, z) times the 3x3 block of any row-major matrix.
template <typename M>
inline Vec3 Rotate(f32 x, f32 y, f32 z, const M& m) {
    return Vec3(x * m[0][0] + y * m[1][0] + z * m[2][0], x * m[0][1] + y * m[1][1] + z * m[2][1],
                x * m[0][2] + y * m[1][2] + z * m[2][2]);
}

// The 3x3 block of a row-major matrix times the column vector v.
template <typename M>
inline Vec3 RotateInverse(const Vec3& v, const M& m) {
    return Vec3(m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
                m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z);
}

}  // namespace MatrixRows

// The vectors' products with matrices, and the product of two rotations,
// are small and run in every inner loop of the physics, so they are
// defined here where callers can inline them.
inline void Vec3::Rotate(Vec3& out, const Vec3& v, const Matrix33& m) { out = MatrixRows::Rotate(v.x, v.y, v.z, m.m); }
inline void Vec3::Rotate(Vec3& out, const Vec3& v, const Matrix43& m) { out = MatrixRows::Rotate(v.x, v.y, v.z, m.m); }
inline void Vec3::RotateInverse(Vec3& out, const Vec3& v, const Matrix33& m) {
    out = MatrixRows::RotateInverse(v, m.m);
}
inline void Vec3::RotateInverse(Vec3& out, const Vec3& v, const Matrix43& m) {
    out = MatrixRows::RotateInverse(v, m.m);
}
inline void Matrix33::Multiply(Matrix33& out, const Matrix33& a, const Matrix33& b) {
    const Vec3 r0 = MatrixRows::Rotate(a.m[0][0], a.m[0][1], a.m[0][2], b.m);
    const Vec3 r1 = MatrixRows::Rotate(a.m[1][0], a.m[1][1], a.m[1][2], b.m);
    const Vec3 r2 = MatrixRows::Rotate(a.m[2][0], a.m[2][1], a.m[2][2], b.m);
    out.SetRow(0, r0);
    out.SetRow(1, r1);
    out.SetRow(2, r2);
}
inline void Vec3::Transform(Vec3& out, const Vec3& v, const Matrix43& m) {
    const Vec3 r = MatrixRows::Rotate(v.x, v.y, v.z, m.m);
    out = Vec3(r.x + m.m[3][0], r.y + m.m[3][1], r.z + m.m[3][2]);
}
