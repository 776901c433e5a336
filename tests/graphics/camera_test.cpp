// Camera and transforms against hand-computed matrices.
#include <cmath>
#include <numbers>

#include "graphics/camera.h"
#include "graphics/shader_values.h"
#include "tests/graphics/graphics_fixture.h"

namespace {

using namespace Render;

// These tests compare camera and transform matrices with values worked out by hand, element by
// element. Each camera function is checked on the matrix it returns or on what it leaves behind:
// the transform read back from the Direct3D device, the copy in GetTransforms(), and the values
// and valid bits in shaderValues. Matrices act on row vectors, so translation sits in the last row
// and products read left to right, view before projection. The display globals are shared state,
// so the fixture sets them before each test.
void ExpectMatrix(const Matrix44& m, const f32 (&want)[4][4], f32 tolerance = 1e-5f) {
    // EXPECT rather than ASSERT, so one run reports every wrong element; the label gives row then
    // column, "m32" being row 3, column 2.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(m.m[r][c], want[r][c], tolerance) << "m" << r << c;
}

class Camera : public GfxTest::GraphicsTest {
protected:
    // SetOrtho is not passed a screen size or display mode, so its expected values rest on these
    // globals: 640 by 480 gives the 2/640 and 2/480 stretch, and widescreen off with triplehead 1
    // leaves the range as given.
    void SetUp() override {
        StartWithMode();
        Device::presentParams.BackBufferWidth = 640;
        Device::presentParams.BackBufferHeight = 480;
        Vmode::current.widescreen.Set(false);
        Vmode::triplehead.value = 1.0f;
    }
    Matrix44 DeviceTransform(D3DTRANSFORMSTATETYPE which) {
        // Zeroed because a failed EXPECT does not stop the function, and the copy below would
        // otherwise read indeterminate values.
        D3DMATRIX d{};
        EXPECT_EQ(Device::device->GetTransform(which, &d), D3D_OK);
        Matrix44 m;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) m.m[r][c] = d.m[r][c];
        return m;
    }
};

TEST_F(Camera, PerspectiveMatchesTheHandWorkedMatrices) {
    const f32 half = std::numbers::pi_v<f32> / 2;
    // 90 degrees: cot 45 = 1; q = 101 / 100.
    ExpectMatrix(PerspectiveMatrix(half, 0.75f, 1.0f, 101.0f, false),
                 {{0.75f, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1.01f, 1}, {0, 0, -1.01f, 0}});
    // The last argument mirrors the picture: only the x scale changes sign.
    ExpectMatrix(PerspectiveMatrix(half, 0.75f, 1.0f, 101.0f, true),
                 {{-0.75f, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1.01f, 1}, {0, 0, -1.01f, 0}});
    // 60 degrees: cot 30 = sqrt 3; near 0.5, far 10: q = 10 / 9.5.
    const f32 c = std::sqrt(3.0f), q = 10.0f / 9.5f;
    // With near at 1, -q and -q * near are the same number; near 0.5 tells them apart, the last
    // row holding -1.0526 * 0.5 = -0.5263.
    ExpectMatrix(PerspectiveMatrix(std::numbers::pi_v<f32> / 3, 1.0f, 0.5f, 10.0f, false),
                 {{c, 0, 0, 0}, {0, c, 0, 0}, {0, 0, q, 1}, {0, 0, -q * 0.5f, 0}});

    MakePerspective(half, 0.75f, 1.0f, 101.0f, false);
    ExpectMatrix(DeviceTransform(D3DTS_PROJECTION), {{0.75f, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1.01f, 1}, {0, 0, -1.01f, 0}});
    ExpectMatrix(GetTransforms().projection,
                 {{0.75f, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1.01f, 1}, {0, 0, -1.01f, 0}});
}

TEST_F(Camera, LookAtIsLeftHandedWithTheEyeInTheTranslation) {
    // From -z towards the origin: no turn, the origin 10 ahead.
    ExpectMatrix(LookAtMatrix(Vec3(0, 0, -10), Vec3(0, 0, 0), Vec3(0, 1, 0)),
                 {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 10, 1}});
    // From +x towards the origin: right is +z, forward is -x.
    const f32 want[4][4] = {{0, 0, -1, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 5, 1}};
    // Right, up and forward fill the columns. The last row is minus the eye's dot product with
    // each: forward (-1, 0, 0) with eye (5, 0, 0) gives 5.
    ExpectMatrix(LookAtMatrix(Vec3(5, 0, 0), Vec3(0, 0, 0), Vec3(0, 1, 0)), want);
    // An up vector that is not square to the view is straightened.
    ExpectMatrix(LookAtMatrix(Vec3(5, 0, 0), Vec3(0, 0, 0), Vec3(1, 3, 0)), want);

    // Every bit starts set, so a group found clear afterwards was cleared by LookAt.
    shaderValues.valid = ~0u;
    LookAt(Vec3(5, 0, 0), Vec3(0, 0, 0), Vec3(0, 1, 0));
    ExpectMatrix(DeviceTransform(D3DTS_VIEW), want);
    EXPECT_EQ(shaderValues.eyePosition, Vec3(5, 0, 0));
    EXPECT_EQ(shaderValues.valid & (kGroupEye | kGroupViewAxis), 0u);
    // The view-projection follows at once.
    Matrix44 vp;
    // This test sets no projection, so the expected product is built from the current one instead
    // of constants.
    Matrix44::Multiply(vp, GetTransforms().view, GetTransforms().projection);
    ExpectMatrix(GetTransforms().viewProjection, vp.m);
}

struct OrthoCase {
    const char* name;
    bool widescreen;
    f32 triplehead;
    bool adjust;
    f32 left, right;  // the range after adjustment
};

// Widescreen adds an eighth of the width on each side. Both triplehead values other than 1 that
// are adjusted, 3 and 0.5, add one whole width on each side and 0.003 of it on the right, after
// widescreen: -0.125 - 1.25 = -1.375 and 1.125 + 1.25 + 0.00375 = 2.37875.
TEST_F(Camera, TheOrthographicRangeWidensOnlyWhenAsked) {
    const OrthoCase cases[] = {
        {"plain", false, 1.0f, true, 0.0f, 1.0f},
        {"widescreen", true, 1.0f, true, -0.125f, 1.125f},
        {"widescreen ignored without adjust", true, 2.0f, false, 0.0f, 1.0f},
        {"triple head", false, 3.0f, true, -1.0f, 2.003f},
        {"widescreen and triple head", true, 0.5f, true, -1.375f, 2.37875f},
    };
    for (const OrthoCase& c : cases) {
        SCOPED_TRACE(c.name);
        Vmode::current.widescreen.Set(c.widescreen);
        Vmode::triplehead.value = c.triplehead;
        SetOrtho(0, 1, 0, 0.75f, -1, 1, c.adjust);
        const f32 sx = (2.0f + 2.0f / 640.0f) / (c.right - c.left);
        // Negative because y runs down the screen, from 0 at the top to 0.75 at the bottom.
        const f32 sy = (2.0f + 2.0f / 480.0f) / -0.75f;
        // The x and y translations bring the middle of the range to 0, so the stretch is shared
        // equally by both edges. Depth -1..1 becomes 0..1 through 0.5 * z + 0.5.
        const f32 want[4][4] = {{sx, 0, 0, 0},
                                {0, sy, 0, 0},
                                {0, 0, 0.5f, 0},
                                {-(c.left + c.right) * sx / 2, -0.75f * sy / 2, 0.5f, 1}};
        ExpectMatrix(GetTransforms().projection, want);
        ExpectMatrix(DeviceTransform(D3DTS_PROJECTION), want);
    }
}

TEST_F(Camera, UiUnitsMapToTheScreenWithOnePixelOfStretch) {
    const Matrix44 m = OrthoMatrix(0, 1, 0, 0.75f, -1, 1, 640, 480);
    ExpectMatrix(m, {{2.003125f, 0, 0, 0},
                     {0, -2.6722222f, 0, 0},
                     {0, 0, 0.5f, 0},
                     {-1.0015625f, 1.0020833f, 0.5f, 1}});
    // The corners land half a pixel outside clip space, on pixel edges of the
    // stretched mapping: top left at (-1 - 1/640, 1 + 1/480).
    Vec3 p;
    Matrix44::TransformPoint(p, Vec3(0, 0, 0), m);
    EXPECT_NEAR(p.x, -1.0f - 1.0f / 640.0f, 1e-6f);
    EXPECT_NEAR(p.y, 1.0f + 1.0f / 480.0f, 1e-6f);
    // The opposite corner: x = 2.003125 - 1.0015625 = 1 + 1/640, and z = 1 lands on the far limit,
    // 0.5 + 0.5 = 1.
    Matrix44::TransformPoint(p, Vec3(1, 0.75f, 1), m);
    EXPECT_NEAR(p.x, 1.0f + 1.0f / 640.0f, 1e-6f);
    EXPECT_NEAR(p.y, -1.0f - 1.0f / 480.0f, 1e-6f);
    EXPECT_NEAR(p.z, 1.0f, 1e-6f);
    // Without a screen size there is no stretch, and no division by zero.
    ExpectMatrix(OrthoMatrix(0, 640, 0, 480, -1, 1, 0, 0),
                 {{2.0f / 640, 0, 0, 0}, {0, -2.0f / 480, 0, 0}, {0, 0, 0.5f, 0}, {-1, 1, 0.5f, 1}});
}

TEST_F(Camera, OrthoSetsIdentityViewAndWorld) {
    // A turned view and world with scale 3, so that anything SetOrtho failed to reset would show.
    const Matrix44 turned = LookAtMatrix(Vec3(5, 0, 0), Vec3(0, 0, 0), Vec3(0, 1, 0));
    SetViewMatrix(turned);
    SetWorldMatrix(turned, 3.0f);
    // Drops the calls made by the two setters above, which could otherwise satisfy the order
    // check.
    Calls().Clear();
    SetOrtho(0, 640, 0, 480, -1, 1, false);
    EXPECT_TRUE(Calls().InOrder({Gfx::Call("SetTransform").Arg(0, D3DTS_PROJECTION),
                                 Gfx::Call("SetTransform").Arg(0, D3DTS_VIEW),
                                 Gfx::Call("SetTransform").Arg(0, D3DTS_WORLD)}));
    ExpectMatrix(DeviceTransform(D3DTS_VIEW), Matrix44::identity.m);
    ExpectMatrix(DeviceTransform(D3DTS_WORLD), Matrix44::identity.m);
    EXPECT_EQ(shaderValues.worldScale, 1.0f);
    ExpectMatrix(GetTransforms().worldViewProjection, GetTransforms().projection.m);
}

TEST_F(Camera, AWorldScaleReachesOnlyTheShaderSide) {
    // With identity projection and view, worldViewProjection equals the scaled world matrix, so
    // the vertex below can be checked against plain numbers.
    SetProjectionMatrix(Matrix44::identity);
    SetViewMatrix(Matrix44::identity);
    // Set after the two setters, since a new view itself clears bits (kGroupMatrix at least).
    shaderValues.valid = ~0u;
    // The three axes become rows 0 to 2 and the position row 3. The scale multiplies the axes but
    // not the position, so the object grows about its own origin.
    SetWorldFromAxes({Vec3(0, 1, 0), Vec3(-1, 0, 0), Vec3(0, 0, 1), Vec3(4, 5, 6)}, 2.0f);
    const f32 world[4][4] = {{0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}, {4, 5, 6, 1}};
    ExpectMatrix(DeviceTransform(D3DTS_WORLD), world);
    ExpectMatrix(GetTransforms().world, world);
    ExpectMatrix(GetTransforms().scaledWorld, {{0, 2, 0, 0}, {-2, 0, 0, 0}, {0, 0, 2, 0}, {4, 5, 6, 1}});
    // A vertex one unit out lands two units from the object's origin for the
    // shaders, one unit for the fixed function.
    Vec3 shader, fixed;
    Matrix44::TransformPoint(shader, Vec3(1, 0, 0), GetTransforms().worldViewProjection);
    Matrix44::TransformPoint(fixed, Vec3(1, 0, 0), GetTransforms().world);
    EXPECT_EQ(shader, Vec3(4, 7, 6));
    EXPECT_EQ(fixed, Vec3(4, 6, 6));
    EXPECT_EQ(shaderValues.worldScale, 2.0f);
    // An exact comparison: these five groups must be cleared and every other bit must stay set.
    EXPECT_EQ(shaderValues.valid,
              ~u32(kGroupSun | kGroupMatrix | kGroupFog | kGroupRadiosity | kGroupReflection));
}

TEST_F(Camera, ANewViewReachesTheShaderMatrixAtOnce) {
    SetProjectionMatrix(Matrix44::identity);
    SetWorldMatrix(Matrix44::identity, 1.0f);
    shaderValues.valid = ~0u;
    // The view is set last, with no world or projection call after it, so the setter itself has to
    // rebuild worldViewProjection; a stale one would leave the origin at (0, 0, 0).
    SetViewMatrix(LookAtMatrix(Vec3(0, 0, -10), Vec3(0, 0, 0), Vec3(0, 1, 0)));
    Vec3 p;
    Matrix44::TransformPoint(p, Vec3(0, 0, 0), GetTransforms().worldViewProjection);
    EXPECT_EQ(p, Vec3(0, 0, 10));
    EXPECT_EQ(shaderValues.valid & kGroupMatrix, 0u);
}

}  // namespace
