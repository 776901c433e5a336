// The shadows' choices: the method the stencil bits allow, the strength in
// each weather, the planar projection and the darkening pass's quads.
#include <gtest/gtest.h>

#include <cmath>

#include "track/effects/shadows.h"

namespace shadows_test {

TEST(Shadow, MethodChosenByStencilBits) {
    const struct {
        i32 wanted, bits, want;
    } cases[] = {
        {2, 0, 0}, {1, 0, 0}, {0, 0, 0},  // no stencil: planar, straight down
        {2, 4, 1}, {1, 4, 1}, {0, 4, 0},  // too few bits for volumes: marked planar
        {2, 8, 2}, {1, 8, 1}, {0, 8, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Shadow::EffectiveMethod(c.wanted, c.bits), c.want) << c.wanted << " with " << c.bits << " bits";
    }
}

TEST(Shadow, StrengthByWeather) {
    EXPECT_EQ(Shadow::Strength(128, 0), 128);
    EXPECT_EQ(Shadow::Strength(128, 1), 64);
    EXPECT_EQ(Shadow::Strength(128, 2), 32);
    EXPECT_EQ(Shadow::Strength(255, 1), 127);
}

Vec3 Through(const Matrix44& m, const Vec3& p) {
    f32 out[4];
    for (int c = 0; c < 4; ++c) out[c] = p.x * m.m[0][c] + p.y * m.m[1][c] + p.z * m.m[2][c] + m.m[3][c];
    return Vec3(out[0] / out[3], out[1] / out[3], out[2] / out[3]);
}

TEST(Shadow, PlanarMatrixDropsPointsAlongTheLightOntoThePlane) {
    const f32 r = 1.0f / std::sqrt(2.0f);
    Plane ground;
    ground.normal = Vec3(0, 1, 0);
    ground.d = -1.0f;  // y = 1
    Plane slope;
    slope.normal = Vec3(0, r, r);
    slope.d = 0.0f;
    const struct {
        const Plane* plane;
        Vec3 travel, point, want;
    } cases[] = {
        {&ground, Vec3(0, -1, 0), Vec3(3, 5, -2), Vec3(3, 1, -2)},
        {&ground, Vec3(r, -r, 0), Vec3(0, 3, 0), Vec3(2, 1, 0)},
        {&ground, Vec3(0, -1, 0), Vec3(4, 1, 4), Vec3(4, 1, 4)},  // on the plane already
        {&slope, Vec3(0, -1, 0), Vec3(0, 2, 2), Vec3(0, -2, 2)},
    };
    for (const auto& c : cases) {
        const Vec3 got = Through(Shadow::PlanarMatrix(*c.plane, c.travel), c.point);
        EXPECT_NEAR(got.x, c.want.x, 1e-5f);
        EXPECT_NEAR(got.y, c.want.y, 1e-5f);
        EXPECT_NEAR(got.z, c.want.z, 1e-5f);
    }
}

TEST(Shadow, DarkeningQuads) {
    Shadow::DarkQuad q[2];
    // Plain: one quad blending black at the strength, clearing the marks.
    ASSERT_EQ(Shadow::DarkeningQuads(false, false, 96, q), 1u);
    EXPECT_EQ(q[0].func, 5u);
    EXPECT_EQ(q[0].ops[2], 1u);
    EXPECT_EQ(q[0].flags, 0x10000u);
    EXPECT_EQ(q[0].colour, 0x60000000u);
    // Through the destination alpha: alpha written first, then blended by it.
    ASSERT_EQ(Shadow::DarkeningQuads(false, true, 96, q), 2u);
    EXPECT_EQ(q[0].flags, 0x90400u);
    EXPECT_EQ(q[0].colour, 0x9F000000u);
    EXPECT_EQ(q[0].ops[2], 0u);
    EXPECT_EQ(q[1].flags, 0xB0000u);
    EXPECT_EQ(q[1].colour, 0xFF000000u);
    EXPECT_EQ(q[1].ops[2], 1u);
    // Inspection: every pixel, the marks shown in white.
    ASSERT_EQ(Shadow::DarkeningQuads(true, false, 96, q), 1u);
    EXPECT_EQ(q[0].func, 7u);
    EXPECT_EQ(q[0].flags, 0xC0000u);
    EXPECT_EQ(q[0].colour, 0x00FFFFFFu);
    ASSERT_EQ(Shadow::DarkeningQuads(true, true, 96, q), 2u);
    EXPECT_EQ(q[0].func, 7u);
    EXPECT_EQ(q[0].flags, 0x90400u);
    EXPECT_EQ(q[1].flags, 0xC0000u);
}

}  // namespace shadows_test
