/*
 * Builds, combines and inverts rotations and transforms. Except for Matrix34, vectors are rows
 * multiplied from the left, so the left factor of a product acts first. The 3x3 work goes largely
 * through MatrixRows::Rotate, which takes one row at a time and reads only the 3x3 block of
 * whatever matrix it is given, so translations are added separately. The rotation setters
 * overwrite the whole matrix, so a 4x3's origin has to be set after them.
 */
#include "core/maths/matrix.h"

#include <cmath>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/maths/quat.h"

const Vec3 Vec3::zero{0.0f, 0.0f, 0.0f};
const Vec4 Vec4::zero{0.0f, 0.0f, 0.0f, 0.0f};

const Matrix33 Matrix33::identity = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
const Matrix43 Matrix43::identity = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}}};
const Matrix44 Matrix44::identity = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};

namespace {

// Takes a row of exactly three floats, so the four-float rows of a Matrix44 do not fit and are
// filled element by element.
void Store(f32 (&row)[3], const Vec3& v) {
    row[0] = v.x;
    row[1] = v.y;
    row[2] = v.z;
}

Vec3 Normalised(const Vec3& v) { return v * Vec3::InvLength(v); }

}  // namespace

// ---- vectors through matrices

void Vec4::Transform(Vec4& out, const Vec4& v, const Matrix44& m) {
    f32 r[4];
    for (int j = 0; j < 4; ++j) r[j] = v.x * m.m[0][j] + v.y * m.m[1][j] + v.z * m.m[2][j] + v.w * m.m[3][j];
    out = Vec4(r[0], r[1], r[2], r[3]);
}

void Matrix44::TransformPoint(Vec3& out, const Vec3& v, const Matrix44& m) {
    const Vec3 r = MatrixRows::Rotate(v.x, v.y, v.z, m.m);
    out = Vec3(r.x + m.m[3][0], r.y + m.m[3][1], r.z + m.m[3][2]);
}

// Here the vector is a column: each row is dotted with v and its fourth element added, the
// transposed layout of the other matrices.
void Matrix34::TransformPoint(Vec3& out, const Vec3& v, const Matrix34& m) {
    f32 r[3];
    for (int i = 0; i < 3; ++i) r[i] = m.m[i][0] * v.x + m.m[i][1] * v.y + m.m[i][2] * v.z + m.m[i][3];
    out = Vec3(r[0], r[1], r[2]);
}

// ---- products

#if defined(__SSE2__)
namespace {

// A row of three in the low lanes (the fourth lane is whatever follows in
// memory, four bytes that the matrix holds; its result is thrown away).
__m128 LoadRow(const f32* row) { return _mm_loadu_ps(row); }

// Row vector (x, y, z) times the rows b0, b1, b2: per lane
// (x * b0 + y * b1) + z * b2, the scalar product's operations.
__m128 RowTimes(f32 x, f32 y, f32 z, __m128 b0, __m128 b1, __m128 b2) {
    return _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_set1_ps(x), b0), _mm_mul_ps(_mm_set1_ps(y), b1)),
                      _mm_mul_ps(_mm_set1_ps(z), b2));
}

}  // namespace
#endif

// Works out tensor x R first (h0 to h2), then multiplies R^T by it. With R a quarter turn about Z,
// a diagonal tensor (1, 2, 3) becomes (2, 1, 3): the X and Y entries trade places.
void Matrix33::Conjugate(Matrix33& out, const Matrix33& tensor, const Matrix33& r) {
#if defined(__SSE2__)
    // The last row is read from one float earlier, so that no load passes
    // the matrix's end, and moved down a lane.
    const __m128 r0 = LoadRow(r.m[0]), r1 = LoadRow(r.m[1]);
    const __m128 r2shifted = _mm_loadu_ps(&r.m[1][2]);
    // Lane 0 holds the end of row 1 and lanes 1 to 3 hold row 2; the top lane merely repeats the
    // last value and is never used.
    const __m128 r2 = _mm_shuffle_ps(r2shifted, r2shifted, _MM_SHUFFLE(3, 3, 2, 1));
    const Matrix33& t = tensor;
    const __m128 h0 = RowTimes(t.m[0][0], t.m[0][1], t.m[0][2], r0, r1, r2);
    const __m128 h1 = RowTimes(t.m[1][0], t.m[1][1], t.m[1][2], r0, r1, r2);
    const __m128 h2 = RowTimes(t.m[2][0], t.m[2][1], t.m[2][2], r0, r1, r2);
    // Row i of R^T is column i of R.
    f32 rows[12];
    // Each store writes four floats but advances three, so the next one overwrites the spare lane.
    // The order must stay ascending, and the last spare lands in rows[9], which is why the buffer
    // is longer than the nine floats copied out.
    _mm_storeu_ps(rows + 0, RowTimes(r.m[0][0], r.m[1][0], r.m[2][0], h0, h1, h2));
    _mm_storeu_ps(rows + 3, RowTimes(r.m[0][1], r.m[1][1], r.m[2][1], h0, h1, h2));
    _mm_storeu_ps(rows + 6, RowTimes(r.m[0][2], r.m[1][2], r.m[2][2], h0, h1, h2));
    std::memcpy(out.m, rows, sizeof out.m);
#else
    Matrix33 rt, half;
    Transposed(r, rt);
    Multiply(half, tensor, r);
    Multiply(out, rt, half);
#endif
}

void Matrix33::MultiplyMatrix44(Matrix44& out, const Matrix33& a, const Matrix44& b) {
    Matrix44 t;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 4; ++j) t.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j];
    }
    for (int j = 0; j < 4; ++j) t.m[3][j] = b.m[3][j];
    out = t;
}

void Matrix33::MultiplyMatrix43(Matrix43& out, const Matrix33& a, const Matrix43& b) {
    Matrix43 t;
    for (int i = 0; i < 3; ++i) Store(t.m[i], MatrixRows::Rotate(a.m[i][0], a.m[i][1], a.m[i][2], b.m));
    for (int j = 0; j < 3; ++j) t.m[3][j] = b.m[3][j];
    out = t;
}

void Matrix43::Multiply(Matrix43& out, const Matrix43& a, const Matrix43& b) {
    Matrix43 t;
    for (int i = 0; i < 3; ++i) Store(t.m[i], MatrixRows::Rotate(a.m[i][0], a.m[i][1], a.m[i][2], b.m));
    const Vec3 r = MatrixRows::Rotate(a.m[3][0], a.m[3][1], a.m[3][2], b.m);
    // a's origin is turned by b before b's origin is added: (1, 0, 0) through a quarter turn about
    // Z with origin (0, 0, 5) gives (0, 1, 5).
    Store(t.m[3], Vec3(r.x + b.m[3][0], r.y + b.m[3][1], r.z + b.m[3][2]));
    out = t;
}

void Matrix43::MultiplyMatrix33(Matrix43& out, const Matrix43& a, const Matrix33& b) {
    Matrix43 t;
    // Four rows, so the origin swings around the world's origin too instead of the object turning
    // in place.
    for (int i = 0; i < 4; ++i) Store(t.m[i], MatrixRows::Rotate(a.m[i][0], a.m[i][1], a.m[i][2], b.m));
    out = t;
}

void Matrix43::MultiplyMatrix44(Matrix44& out, const Matrix43& a, const Matrix44& b) {
    Matrix44 t;
    for (int i = 0; i < 4; ++i) {
        // With 1 on the axis rows as well, b's translation would leak into directions.
        const f32 w = i == 3 ? 1.0f : 0.0f;
        for (int j = 0; j < 4; ++j) {
            t.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] + w * b.m[3][j];
        }
    }
    out = t;
}

void Matrix44::Multiply(Matrix44& out, const Matrix44& a, const Matrix44& b) {
    Matrix44 t;
    for (int i = 0; i < 4; ++i) {
        Vec4 row;
        Vec4::Transform(row, Vec4(a.m[i][0], a.m[i][1], a.m[i][2], a.m[i][3]), b);
        t.m[i][0] = row.x;
        t.m[i][1] = row.y;
        t.m[i][2] = row.z;
        t.m[i][3] = row.w;
    }
    out = t;
}

void Matrix44::MultiplyMatrix33(Matrix44& out, const Matrix44& a, const Matrix33& b) {
    Matrix44 t;
    for (int i = 0; i < 4; ++i) {
        const Vec3 r = MatrixRows::Rotate(a.m[i][0], a.m[i][1], a.m[i][2], b.m);
        t.m[i][0] = r.x;
        t.m[i][1] = r.y;
        t.m[i][2] = r.z;
        t.m[i][3] = a.m[i][3];
    }
    out = t;
}

// ---- inversion

bool Matrix33::Invert(Matrix33& out, const Matrix33& m) {
    out = m;
    return InvertInPlace(out);
}

// Row operations that turn a into the identity are applied to inv as well, which thereby becomes
// the inverse. For rows (0, 1, 0), (2, 0, 0), (0, 0, 1) the first column swaps rows 0 and 1 and
// halves the new row 0, leaving inv as (0, 0.5, 0), (1, 0, 0), (0, 0, 1).
bool Matrix33::InvertInPlace(Matrix33& m) {
    Matrix33 a = m;
    Matrix33 inv = identity;
    for (int col = 0; col < 3; ++col) {
        int pivot = col;
        for (int r = col + 1; r < 3; ++r) {
            if (std::fabs(a.m[r][col]) > std::fabs(a.m[pivot][col])) pivot = r;
        }
        // The pivot is the largest candidate, so zero here means the whole rest of the column is
        // zero and there is nothing to divide by.
        if (a.m[pivot][col] == 0.0f) {
            m = identity;
            return false;
        }
        if (pivot != col) {
            std::swap(a.m[pivot], a.m[col]);
            std::swap(inv.m[pivot], inv.m[col]);
        }
        // Taken before the loop, which overwrites the pivot itself with 1.
        const f32 scale = 1.0f / a.m[col][col];
        for (int j = 0; j < 3; ++j) {
            a.m[col][j] *= scale;
            inv.m[col][j] *= scale;
        }
        for (int r = 0; r < 3; ++r) {
            if (r == col) continue;
            // Copied out because the inner loop clears this element while the factor is still
            // needed for the later columns and for inv.
            const f32 f = a.m[r][col];
            if (f == 0.0f) continue;
            for (int j = 0; j < 3; ++j) {
                a.m[r][j] -= f * a.m[col][j];
                inv.m[r][j] -= f * inv.m[col][j];
            }
        }
    }
    m = inv;
    return true;
}

// ---- rotations

void Matrix33::SetRotationX(f32 angle) {
    // A positive angle turns Y towards Z: a quarter turn sends (0, 1, 0) to (0, 0, 1).
    const f32 c = std::cos(angle), s = std::sin(angle);
    *this = {{{1, 0, 0}, {0, c, s}, {0, -s, c}}};
}

void Matrix33::SetRotationXY(f32 angleX, f32 angleY) {
    f32 cx = 1.0f, sx = 0.0f, cy = 1.0f, sy = 0.0f;
    // A zero angle keeps the starting values, the exact cosine and sine of 0, and saves the
    // library calls.
    if (angleX != 0.0f) {
        cx = std::cos(angleX);
        sx = std::sin(angleX);
    }
    if (angleY != 0.0f) {
        cy = std::cos(angleY);
        sy = std::sin(angleY);
    }
    // Rx x Ry.
    *this = {{{cy, 0, -sy}, {sx * sy, cx, sx * cy}, {cx * sy, -sx, cx * cy}}};
}

void Matrix43::SetRotationX(f32 angle) {
    const f32 c = std::cos(angle), s = std::sin(angle);
    *this = {{{1, 0, 0}, {0, c, s}, {0, -s, c}, {0, 0, 0}}};
}

void Matrix43::SetRotationY(f32 angle) {
    // A positive angle turns Z towards X, hence the minus sign in the first row rather than the
    // last.
    const f32 c = std::cos(angle), s = std::sin(angle);
    *this = {{{c, 0, -s}, {0, 1, 0}, {s, 0, c}, {0, 0, 0}}};
}

void Matrix43::SetRotationZ(f32 angle) {
    const f32 c = std::cos(angle), s = std::sin(angle);
    *this = {{{c, s, 0}, {-s, c, 0}, {0, 0, 1}, {0, 0, 0}}};
}

// n is used as given, so a length other than 1 yields a matrix that is not a rotation. For n = (0,
// 0, 1) the terms reduce to those of SetRotationZ.
void Matrix43::SetRotationAxis(const Vec3& n, f32 angle) {
    const f32 c = std::cos(angle), s = std::sin(angle), t = 1.0f - c;
    *this = {{{t * n.x * n.x + c, t * n.x * n.y + s * n.z, t * n.x * n.z - s * n.y},
              {t * n.x * n.y - s * n.z, t * n.y * n.y + c, t * n.y * n.z + s * n.x},
              {t * n.x * n.z + s * n.y, t * n.y * n.z - s * n.x, t * n.z * n.z + c},
              {0, 0, 0}}};
}

// Expects a unit quaternion, since nothing is divided by its length. The signs of the w terms suit
// row vectors: (0, 0, 0.7071, 0.7071) gives a first row of (0, 1, 0), the same quarter turn as
// SetRotationZ.
void Matrix33::FromQuat(const Quat& q) {
    const f32 xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const f32 xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const f32 xw = q.x * q.w, yw = q.y * q.w, zw = q.z * q.w;
    *this = {{{1 - 2 * (yy + zz), 2 * (xy + zw), 2 * (xz - yw)},
              {2 * (xy - zw), 1 - 2 * (xx + zz), 2 * (yz + xw)},
              {2 * (xz + yw), 2 * (yz - xw), 1 - 2 * (xx + yy)}}};
}

void Matrix43::SetRotationQuat(const Quat& q) {
    Matrix33 r;
    r.FromQuat(q);
    for (int i = 0; i < 3; ++i) Store(m[i], r.Row(i));
    Store(m[3], Vec3::zero);
}

void Matrix43::Set(const Vec3& axisX, const Vec3& axisY, const Vec3& axisZ, const Vec3& origin) {
    Store(m[0], axisX);
    Store(m[1], axisY);
    Store(m[2], axisZ);
    Store(m[3], origin);
}

void Matrix43::InverseRigid(Matrix43& out) const {
    Matrix43 t;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) t.m[i][j] = m[j][i];
    }
    Vec3 origin;
    // Solving q = p x R + t for p gives (q - t) x R^T, so the new origin is -t turned back. A
    // quarter turn about Z with origin (5, 0, 0) inverts to origin (0, 5, 0). Rotate reads only
    // t's axis rows, so its unset origin row does no harm here.
    Vec3::Rotate(origin, -Row(3), t);
    Store(t.m[3], origin);
    out = t;
}

void Matrix33::LookAlong(const Vec3& from, const Vec3& to) { LookAlong(from, to, Vec3(0.0f, 1.0f, 0.0f)); }

void Matrix33::LookAlong(const Vec3& from, const Vec3& to, const Vec3& up) {
    const Vec3 delta = to - from;
    const f32 distance = Vec3::Length(delta);
    if (distance < 1e-6f) {
        *this = identity;
        return;
    }
    const Vec3 dir = delta * (1.0f / distance);
    Vec3 reference = Normalised(up);
    // Nearly along the reference: the cross product would be unstable, so
    // the world Z axis serves instead.
    if (std::fabs(Vec3::Dot(dir, reference)) >= 0.99f) reference = Vec3(0.0f, 0.0f, 1.0f);
    // Needed when up itself lies near Z: the replacement above is then no better, while X is far
    // from any direction that close to Z.
    if (std::fabs(Vec3::Dot(dir, reference)) >= 0.99f) reference = Vec3(1.0f, 0.0f, 0.0f);
    Vec3 side, second;
    Vec3::Cross(side, reference, dir);
    // The cross product's length is the sine of the angle between the two, so it must be scaled to
    // 1; the 0.99 limit keeps that sine above about 0.14.
    side = Normalised(side);
    // Already of unit length, as dir and side are perpendicular unit vectors.
    Vec3::Cross(second, dir, side);
    SetRow(0, side);
    SetRow(1, second);
    SetRow(2, dir);
}
