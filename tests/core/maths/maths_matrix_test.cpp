// Every product and transform against a naive 4x4 reference: a 3x3 stands
// in the upper left with 1 in the corner, a 4x3's translation is its fourth
// row with 1 in the corner.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>
#include <random>
#include <string>

#include "core/maths/maths.h"
#include "core/maths/matrix.h"
#include "core/maths/quat.h"

namespace {

using M4 = std::array<std::array<double, 4>, 4>;

// Widens the matrix types to 4x4 arrays of doubles and compares the library's products, vector
// transforms and inverses with plain loops over those arrays. Each From overload does the
// widening, Mul gives the reference product and Near compares with a tolerance. The random inputs
// come from fixed seeds, so a failure repeats from run to run. The conjugate tests at the end are
// stricter: they compare floats bit for bit against the library's own plain products.
M4 Identity4() {
    M4 r{};
    for (int i = 0; i < 4; ++i) r[i][i] = 1.0;
    return r;
}
M4 From(const Matrix33& a) {
    M4 r = Identity4();
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r[i][j] = a.m[i][j];
    return r;
}
M4 From(const Matrix43& a) {
    M4 r = Identity4();
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j) r[i][j] = a.m[i][j];
    return r;
}
// Starts from zeros rather than the identity, because all sixteen elements are overwritten.
M4 From(const Matrix44& a) {
    M4 r{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) r[i][j] = a.m[i][j];
    return r;
}
// Vectors are rows in this code, so in a product a * b the transform a is applied first. The
// result starts at zero because the sums build up in place.
M4 Mul(const M4& a, const M4& b) {
    M4 r{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 4; ++k) r[i][j] += a[i][k] * b[k][j];
    return r;
}
::testing::AssertionResult Near(const M4& got, const M4& want, double tol = 1e-4) {
    // The allowance is tol * (1 + |want|): about tol itself near zero, and growing with the size
    // of the element. With 1e-4, an element of 9 may be off by 1e-3.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (std::fabs(got[i][j] - want[i][j]) > tol * (1.0 + std::fabs(want[i][j])))
                return ::testing::AssertionFailure() << "element " << i << "," << j << ": " << got[i][j] << " vs "
                                                     << want[i][j];
    return ::testing::AssertionSuccess();
}

// Works for any matrix type whose m is an array of rows. Values are drawn row by row from the
// shared generator, so the order of calls decides which matrix gets which numbers.
template <typename M>
M RandomMatrix(std::mt19937& rng) {
    std::uniform_real_distribution<float> d(-2.0f, 2.0f);
    M m;
    for (auto& row : m.m)
        for (auto& v : row) v = d(rng);
    return m;
}

// One left and one right operand of each shape. A case uses only the pair it needs.
struct Inputs {
    Matrix33 a33, b33;
    Matrix43 a43, b43;
    Matrix44 a44, b44;
};

// A product under test beside its reference. run takes the inputs by plain reference because the
// aliased cases write their output over an operand.
struct ProductCase {
    std::string name;
    std::function<M4(Inputs&)> run;   // runs the product, returns the output
    std::function<M4(const Inputs&)> want;
};

TEST(MathsMatrix, ProductsMatchTheNaiveReferenceAliasingIncluded) {
    // Products of two equal shapes are tried with the output over either operand. In mixed
    // products only the operand with the output's own type can be overwritten, so just that one
    // has an aliased case.
    const ProductCase cases[] = {
        {"33*33", [](Inputs& in) { Matrix33 o; Matrix33::Multiply(o, in.a33, in.b33); return From(o); },
         [](const Inputs& in) { return Mul(From(in.a33), From(in.b33)); }},
        {"33*33 out=a", [](Inputs& in) { Matrix33::Multiply(in.a33, in.a33, in.b33); return From(in.a33); },
         [](const Inputs& in) { return Mul(From(in.a33), From(in.b33)); }},
        {"33*33 out=b", [](Inputs& in) { Matrix33::Multiply(in.b33, in.a33, in.b33); return From(in.b33); },
         [](const Inputs& in) { return Mul(From(in.a33), From(in.b33)); }},
        {"33*33 a=b=out", [](Inputs& in) { Matrix33::Multiply(in.a33, in.a33, in.a33); return From(in.a33); },
         [](const Inputs& in) { return Mul(From(in.a33), From(in.a33)); }},
        {"43*43", [](Inputs& in) { Matrix43 o; Matrix43::Multiply(o, in.a43, in.b43); return From(o); },
         [](const Inputs& in) { return Mul(From(in.a43), From(in.b43)); }},
        {"43*43 out=a", [](Inputs& in) { Matrix43::Multiply(in.a43, in.a43, in.b43); return From(in.a43); },
         [](const Inputs& in) { return Mul(From(in.a43), From(in.b43)); }},
        {"43*43 out=b", [](Inputs& in) { Matrix43::Multiply(in.b43, in.a43, in.b43); return From(in.b43); },
         [](const Inputs& in) { return Mul(From(in.a43), From(in.b43)); }},
        {"44*44", [](Inputs& in) { Matrix44 o; Matrix44::Multiply(o, in.a44, in.b44); return From(o); },
         [](const Inputs& in) { return Mul(From(in.a44), From(in.b44)); }},
        {"44*44 out=a", [](Inputs& in) { Matrix44::Multiply(in.a44, in.a44, in.b44); return From(in.a44); },
         [](const Inputs& in) { return Mul(From(in.a44), From(in.b44)); }},
        {"44*44 out=b", [](Inputs& in) { Matrix44::Multiply(in.b44, in.a44, in.b44); return From(in.b44); },
         [](const Inputs& in) { return Mul(From(in.a44), From(in.b44)); }},
        {"44*33", [](Inputs& in) { Matrix44 o; Matrix44::MultiplyMatrix33(o, in.a44, in.b33); return From(o); },
         [](const Inputs& in) { return Mul(From(in.a44), From(in.b33)); }},
        {"44*33 out=a", [](Inputs& in) { Matrix44::MultiplyMatrix33(in.a44, in.a44, in.b33); return From(in.a44); },
         [](const Inputs& in) { return Mul(From(in.a44), From(in.b33)); }},
        {"33*44", [](Inputs& in) { Matrix44 o; Matrix33::MultiplyMatrix44(o, in.a33, in.b44); return From(o); },
         [](const Inputs& in) { return Mul(From(in.a33), From(in.b44)); }},
        {"33*44 out=b", [](Inputs& in) { Matrix33::MultiplyMatrix44(in.b44, in.a33, in.b44); return From(in.b44); },
         [](const Inputs& in) { return Mul(From(in.a33), From(in.b44)); }},
        {"43*33", [](Inputs& in) { Matrix43 o; Matrix43::MultiplyMatrix33(o, in.a43, in.b33); return From(o); },
         [](const Inputs& in) { return Mul(From(in.a43), From(in.b33)); }},
        {"43*33 out=a", [](Inputs& in) { Matrix43::MultiplyMatrix33(in.a43, in.a43, in.b33); return From(in.a43); },
         [](const Inputs& in) { return Mul(From(in.a43), From(in.b33)); }},
        {"33*43", [](Inputs& in) { Matrix43 o; Matrix33::MultiplyMatrix43(o, in.a33, in.b43); return From(o); },
         [](const Inputs& in) { return Mul(From(in.a33), From(in.b43)); }},
        {"33*43 out=b", [](Inputs& in) { Matrix33::MultiplyMatrix43(in.b43, in.a33, in.b43); return From(in.b43); },
         [](const Inputs& in) { return Mul(From(in.a33), From(in.b43)); }},
        {"43*44", [](Inputs& in) { Matrix44 o; Matrix43::MultiplyMatrix44(o, in.a43, in.b44); return From(o); },
         [](const Inputs& in) { return Mul(From(in.a43), From(in.b44)); }},
        {"43*44 out=b", [](Inputs& in) { Matrix43::MultiplyMatrix44(in.b44, in.a43, in.b44); return From(in.b44); },
         [](const Inputs& in) { return Mul(From(in.a43), From(in.b44)); }},
    };
    std::mt19937 rng(7);
    for (int round = 0; round < 20; ++round) {
        Inputs in{RandomMatrix<Matrix33>(rng), RandomMatrix<Matrix33>(rng), RandomMatrix<Matrix43>(rng),
                  RandomMatrix<Matrix43>(rng), RandomMatrix<Matrix44>(rng), RandomMatrix<Matrix44>(rng)};
        for (const ProductCase& c : cases) {
            // Each case gets its own copy, since run may destroy an operand; the reference is
            // worked out from the untouched inputs.
            Inputs work = in;
            const M4 want = c.want(in);
            EXPECT_TRUE(Near(c.run(work), want)) << c.name;
        }
    }
}

TEST(MathsMatrix, VectorTransformsMatchTheReference) {
    std::mt19937 rng(11);
    for (int round = 0; round < 20; ++round) {
        const Matrix33 r33 = RandomMatrix<Matrix33>(rng);
        const Matrix43 r43 = RandomMatrix<Matrix43>(rng);
        const Matrix44 r44 = RandomMatrix<Matrix44>(rng);
        const Vec3 v(1.5f, -0.25f, 2.0f);
        // Multiplies the row vector (v, w) by a 4x4. With w = 0 the fourth row drops out, which
        // leaves a pure rotation; with w = 1 it is added once as the translation.
        auto apply = [&](const M4& m, double w) {
            std::array<double, 4> out{};
            const double in[4] = {v.x, v.y, v.z, w};
            for (int j = 0; j < 4; ++j)
                for (int k = 0; k < 4; ++k) out[j] += in[k] * m[k][j];
            return out;
        };
        auto expectVec = [](const Vec3& got, const std::array<double, 4>& want, const char* what) {
            EXPECT_NEAR(got.x, want[0], 1e-4) << what;
            EXPECT_NEAR(got.y, want[1], 1e-4) << what;
            EXPECT_NEAR(got.z, want[2], 1e-4) << what;
        };
        Vec3 out;
        Vec3::Rotate(out, v, r33);
        expectVec(out, apply(From(r33), 0.0), "rotate 33");
        // The reference uses w = 0, so the translation row of the 4x3 must have no effect on
        // Rotate.
        Vec3::Rotate(out, v, r43);
        expectVec(out, apply(From(r43), 0.0), "rotate 43");
        Vec3::Transform(out, v, r43);
        expectVec(out, apply(From(r43), 1.0), "transform 43");
        // The random 4x4 gives a w other than 1 in general, and the reference is not divided by
        // it, so TransformPoint has to return the undivided x, y and z.
        Matrix44::TransformPoint(out, v, r44);
        expectVec(out, apply(From(r44), 1.0), "transform point 44");
        Vec4 v4;
        // A w of 0.5 adds half of the fourth row, which tells a w that is really used from a fixed
        // 0 or 1.
        Vec4::Transform(v4, Vec4(v.x, v.y, v.z, 0.5f), r44);
        {
            std::array<double, 4> want{};
            const double in[4] = {v.x, v.y, v.z, 0.5};
            for (int j = 0; j < 4; ++j)
                for (int k = 0; k < 4; ++k) want[j] += in[k] * r44.m[k][j];
            EXPECT_NEAR(v4.w, want[3], 1e-4);
            expectVec(Vec3(v4.x, v4.y, v4.z), want, "vec4");
        }
        // The transposed forms: M x v, and the column layout of Matrix34.
        Matrix33 t33;
        // Matrix34 holds the 4x3 transposed, with the translation in its fourth column, so both
        // layouts must move a point to the same place.
        Matrix34 m34;
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                t33.m[i][j] = r33.m[j][i];
                m34.m[i][j] = r43.m[j][i];
            }
            m34.m[i][3] = r43.m[3][i];
        }
        // The random matrix is not a rotation, so its transpose differs from its inverse. The
        // expected value uses the transpose, and that is what RotateInverse has to apply.
        Vec3::RotateInverse(out, v, r33);
        expectVec(out, apply(From(t33), 0.0), "rotate inverse");
        Matrix34::TransformPoint(out, v, m34);
        expectVec(out, apply(From(r43), 1.0), "matrix34");
    }
}

// Compares exactly, with no tolerance, for results that are set to the identity rather than
// computed. A zero of either sign passes.
bool IsIdentity(const Matrix33& m) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (m.m[i][j] != (i == j ? 1.0f : 0.0f)) return false;
    return true;
}

TEST(MathsMatrix, InvertInPlace) {
    std::mt19937 rng(3);
    for (int round = 0; round < 50; ++round) {
        Matrix33 m = RandomMatrix<Matrix33>(rng);
        Matrix33 inv;
        // A random matrix may have no usable inverse; such a round is left out.
        if (!Matrix33::Invert(inv, m)) continue;
        Matrix33 product;
        Matrix33::Multiply(product, m, inv);
        // The tolerance is wider than elsewhere because a nearly singular matrix magnifies the
        // rounding errors of its inverse.
        EXPECT_TRUE(Near(From(product), Identity4(), 2e-3)) << round;
    }
    // Needs a row swap: the first pivot is zero.
    Matrix33 swap = {{{0, 1, 0}, {1, 0, 0}, {0, 0, 2}}};
    // Exchanging the first two axes is its own inverse, so only the 2 changes, to 0.5.
    ASSERT_TRUE(Matrix33::InvertInPlace(swap));
    EXPECT_TRUE(Near(From(swap), From(Matrix33{{{0, 1, 0}, {1, 0, 0}, {0, 0, 0.5f}}})));

    // Four ways to have no inverse: all zeros, a row that is twice another, three equal rows, and
    // a last row of zeros that shows up only at the final pivot.
    const Matrix33 singular[] = {
        {{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
        {{{1, 2, 3}, {2, 4, 6}, {1, 1, 1}}},
        {{{1, 2, 3}, {1, 2, 3}, {1, 2, 3}}},
        {{{1, 0, 0}, {0, 1, 0}, {0, 0, 0}}},
    };
    for (const Matrix33& s : singular) {
        Matrix33 m = s;
        // On failure the matrix is set to the identity, so a caller is not left with half-reduced
        // rows.
        EXPECT_FALSE(Matrix33::InvertInPlace(m));
        EXPECT_TRUE(IsIdentity(m));
    }
}

// For a rotation R with translation t, the inverse is the transpose of R with the translation -t *
// R^T. Translation and rotation are tried alone first, then together.
TEST(MathsMatrix, InverseRigid) {
    Matrix43 translate = Matrix43::identity;
    translate.SetRow(3, Vec3(1, 2, 3));
    Matrix43 inv;
    translate.InverseRigid(inv);
    Matrix43 want = Matrix43::identity;
    want.SetRow(3, Vec3(-1, -2, -3));
    EXPECT_TRUE(Near(From(inv), From(want), 1e-6));

    Matrix43 rz, rzBack;
    rz.SetRotationZ(Math::kHalfPi);
    rz.InverseRigid(inv);
    rzBack.SetRotationZ(-Math::kHalfPi);
    EXPECT_TRUE(Near(From(inv), From(rzBack), 1e-6));

    Matrix43 rigid;
    // The axis has length 1, since 0.36 + 0.64 = 1. A rotation about it keeps the rows
    // orthonormal, and the transpose is the inverse only then.
    rigid.SetRotationAxis(Vec3(0.6f, 0.0f, 0.8f), 0.7f);
    rigid.SetRow(3, Vec3(5, -3, 2));
    rigid.InverseRigid(inv);
    Matrix43 product;
    Matrix43::Multiply(product, rigid, inv);
    EXPECT_TRUE(Near(From(product), Identity4(), 1e-5));
    // In place.
    Matrix43 same = rigid;
    // The new translation depends on the old rotation and the old translation, so writing over the
    // source must not lose either before it is used.
    same.InverseRigid(same);
    EXPECT_TRUE(Near(From(same), From(inv), 1e-6));
}

}  // namespace

namespace conjugate_test {

// R^T x tensor x R as the plain products give it.
Matrix33 PlainConjugate(const Matrix33& tensor, const Matrix33& r) {
    // The tensor is multiplied by R first and R^T comes on the left afterwards. Float products are
    // not associative, so the other grouping could differ in the last bits and would be no
    // reference for an exact comparison.
    Matrix33 rt, half, out;
    Matrix33::Transposed(r, rt);
    Matrix33::Multiply(half, tensor, r);
    Matrix33::Multiply(out, rt, half);
    return out;
}

// Every element the same bits (any NaN counts as the same NaN).
::testing::AssertionResult SameBits(const Matrix33& got, const Matrix33& want) {
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            const f32 a = got.m[i][j], b = want.m[i][j];
            // Comparing the bytes tells 0 from -0, which == would treat as equal. NaNs are matched
            // by kind, because their bits may differ between two ways of computing the same thing.
            const bool same = std::isnan(b) ? std::isnan(a) : std::memcmp(&a, &b, sizeof a) == 0;
            if (!same) {
                return ::testing::AssertionFailure() << "element " << i << "," << j << ": " << a << " against " << b;
            }
        }
    }
    return ::testing::AssertionSuccess();
}

// Bodies' inertias turned into the world by their rotations, and tensors
// and matrices with zeros of both signs, tiny, huge and non-finite values:
// the product in lanes matches the plain one bit for bit, whichever input
// it is written over.
TEST(MathsMatrix, ConjugateMatchesThePlainProductsBitForBit) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> d(-2.0f, 2.0f);
    // 1e-40 is below the smallest normal float, the product of two 1e30 overflows to infinity, and
    // infinity times 0 gives NaN, so rounding, overflow and NaN spreading are all exercised.
    const f32 specials[] = {0.0f,  -0.0f, 1e-40f, -1e-40f, 1e30f, -1e30f, std::numeric_limits<f32>::max(),
                            std::numeric_limits<f32>::infinity(), std::numeric_limits<f32>::quiet_NaN(), 1.0f};
    for (int round = 0; round < 400; ++round) {
        Matrix33 tensor = RandomMatrix<Matrix33>(rng), r = RandomMatrix<Matrix33>(rng);
        // The rounds go in fours: 0 leaves both matrices random, 1 builds a realistic body, 2 puts
        // special values into R and 3 puts them into the tensor.
        if (round % 4 == 1) {
            // A diagonal inertia and a rotation from a unit quaternion.
            Matrix33::Set(tensor, d(rng) + 3.0f, 0, 0, 0, d(rng) + 3.0f, 0, 0, 0, d(rng) + 3.0f);
            // The diagonal entries lie between 1 and 5, so the inversion cannot fail here.
            Matrix33::InvertInPlace(tensor);
            Quat q(d(rng), d(rng), d(rng), d(rng));
            // FromQuat is given a quaternion scaled to length 1, so that the result is a true
            // rotation.
            const f32 n = std::sqrt(Quat::Dot(q, q));
            r.FromQuat(Quat(q.x / n, q.y / n, q.z / n, q.w / n));
        } else if (round % 4 >= 2) {
            std::uniform_int_distribution<int> pick(0, int(std::size(specials)) - 1), cell(0, 8);
            for (int k = 0; k < 3; ++k) {
                // The cell number 0 to 8 is split into row and column: 7 is row 2, column 1. A
                // cell may be drawn twice, so a round can hold fewer than three special values.
                const int c = cell(rng);
                (round % 2 ? tensor : r).m[c / 3][c % 3] = specials[pick(rng)];
            }
        }
        const Matrix33 want = PlainConjugate(tensor, r);
        Matrix33 out;
        Matrix33::Conjugate(out, tensor, r);
        EXPECT_TRUE(SameBits(out, want)) << "round " << round;
        // Each aliased call overwrites its own copy, which leaves the original tensor and R intact
        // as the other input.
        Matrix33 overTensor = tensor, overR = r;
        Matrix33::Conjugate(overTensor, overTensor, r);
        Matrix33::Conjugate(overR, tensor, overR);
        EXPECT_TRUE(SameBits(overTensor, want)) << "round " << round << ", written over the tensor";
        EXPECT_TRUE(SameBits(overR, want)) << "round " << round << ", written over R";
    }
}

}  // namespace conjugate_test
