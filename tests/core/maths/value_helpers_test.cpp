/*
 * Checks small vector, box, clamp and matrix helpers on hand-computed values, including a
 * near-zero vector, an empty box and a transpose onto its own input.
 */
#include <gtest/gtest.h>

#include "core/maths/bbox.h"
#include "core/maths/matrix.h"
#include "core/maths/vec3.h"

TEST(ValueHelpers, NormalizeGivesZeroForTinyVectors) {
    Vec3 out;
    Vec3::Normalize(out, Vec3(3, 0, 4));
    EXPECT_FLOAT_EQ(out.x, 0.6f);
    EXPECT_FLOAT_EQ(out.z, 0.8f);
    Vec3::Normalize(out, Vec3(1e-6f, 0, 0));
    EXPECT_EQ(out, Vec3());
}

TEST(ValueHelpers, EmptyBoxTakesTheFirstExtension) {
    BBox box;
    // An empty box must not contribute a corner of its own: the sphere alone decides the result, 1
    // - 0.5 to 1 + 0.5 in x.
    BBox::Empty(box);
    BBox::ExtendBySphere(box, Vec3(1, 2, 3), 0.5f);
    EXPECT_EQ(box.min, Vec3(0.5f, 1.5f, 2.5f));
    EXPECT_EQ(box.max, Vec3(1.5f, 2.5f, 3.5f));
    BBox other{Vec3(-1, 2, 3), Vec3(0, 9, 3)};
    // Each component is merged separately: min.y stays 1.5 while max.y grows to 9.
    BBox::Extend(box, other);
    EXPECT_EQ(box.min, Vec3(-1, 1.5f, 2.5f));
    EXPECT_EQ(box.max, Vec3(1.5f, 9, 3.5f));
}

TEST(ValueHelpers, ClampHelpers) {
    const i32 lo = -2, hi = 5;
    for (auto [in, out] : {std::pair{-9, -2}, {0, 0}, {9, 5}}) {
        i32 v = in;
        ClampToRange(&v, &lo, &hi);
        EXPECT_EQ(v, out);
    }
}

TEST(ValueHelpers, MatrixShapes) {
    Matrix3x3 m;
    Matrix33::Set(m, 1, 2, 3, 4, 5, 6, 7, 8, 9);
    // Source and target are the same matrix, so no element may be overwritten before it has been
    // read.
    Matrix3x3::Transposed(m, m);
    EXPECT_EQ(m.m[0][1], 4.0f);
    EXPECT_EQ(m.m[2][0], 3.0f);
    Matrix4x4 big;
    Matrix44::FromMatrix3x4(big, m, Vec3(10, 20, 30));
    // m is already transposed, so its row 1 is 2, 5, 8. The translation goes into row 3, and the
    // last column is 0, 0, 0, 1.
    EXPECT_EQ(big.m[1][0], 2.0f);
    EXPECT_EQ(big.m[1][3], 0.0f);
    EXPECT_EQ(big.m[3][2], 30.0f);
    EXPECT_EQ(big.m[3][3], 1.0f);
}
