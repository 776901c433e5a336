// The camera collision on a small mesh: open ground, a wall between pivot
// and eye, a point under the ground, the smoothing share, a gap too narrow
// for the sphere, and the box tree's answers against the loop over every
// triangle.
#include <gtest/gtest.h>

#include <vector>

#include "core/maths/random.h"
#include "core/tweak/tweak_kinds.h"
#include "core/tweak/tweak_var.h"
#include "physics/collision_triangle.h"
#include "physics/tri_mesh_shape.h"
#include "race/cameras/camera_collision.h"
#include "tests/support/tweak_values_guard.h"

namespace camera_collision_test {

// A quad from corner p0 along e1 and e2, facing e1 x e2.
void Quad(std::vector<CollisionTriangle>& out, const Vec3& p0, const Vec3& e1, const Vec3& e2) {
    CollisionTriangle a, b;
    ASSERT_TRUE(a.Build(p0, p0 + e1, p0 + e1 + e2));
    ASSERT_TRUE(b.Build(p0, p0 + e1 + e2, p0 + e2));
    a.flags = b.flags = 1;
    out.push_back(a);
    out.push_back(b);
}

// Ground of 1 m squares over -10..10 in x and z (facing up).
void Ground(std::vector<CollisionTriangle>& out, f32 y) {
    for (i32 i = -10; i < 10; ++i) {
        for (i32 j = -10; j < 10; ++j) Quad(out, Vec3(f32(i), y, f32(j)), Vec3(0, 0, 1), Vec3(1, 0, 0));
    }
}

struct Mesh {
    std::vector<CollisionTriangle> triangles;
    TriMeshShape shape;
    void Build() { ASSERT_TRUE(shape.Build(triangles.data(), i32(triangles.size()), 4)); }
};

class CameraCollisionTest : public ::testing::Test {
protected:
    void SetSmoothing(f32 s) { static_cast<TweakFloat*>(TweakRegistry::Find("camera/coll/smoothing"))->Set(s); }
    TestSupport::TweakValuesGuard vars_{"camera/coll/"};
};

TEST_F(CameraCollisionTest, TheMeshHelpersFaceTheWayTheyShould) {
    Mesh m;
    Quad(m.triangles, Vec3(-5, 0, -2), Vec3(1, 0, 0), Vec3(0, 1, 0));
    Ground(m.triangles, 0.0f);
    EXPECT_EQ(m.triangles[0].face.normal, Vec3(0, 0, 1));
    EXPECT_EQ(m.triangles.back().face.normal, Vec3(0, 1, 0));
}

TEST_F(CameraCollisionTest, AvoidOnASmallMesh) {
    // A wall across z = -2 (x -5..5, 3 high) facing the pivot, and one
    // across z = -5 for the smoothing cases, over ground at y = 0.
    Mesh near, far;
    Ground(near.triangles, 0.0f);
    for (i32 x = -5; x < 5; ++x) Quad(near.triangles, Vec3(f32(x), 0, -2), Vec3(1, 0, 0), Vec3(0, 3, 0));
    Ground(far.triangles, 0.0f);
    for (i32 x = -5; x < 5; ++x) Quad(far.triangles, Vec3(f32(x), 0, -5), Vec3(1, 0, 0), Vec3(0, 3, 0));
    near.Build();
    far.Build();
    const struct {
        const char* what;
        const Mesh* mesh;
        f32 smoothing;
        Vec3 pivot, point, want;
    } cases[] = {
        {"open ground: unchanged", &far, 0.8f, {0, 1, 0}, {0.3f, 2, -3}, {0.3f, 2, -3}},
        // The ray runs 1.25 times as far: it meets the wall at 0.4 of its
        // length, so the eye goes to the plane through 0.4 of the way to it
        // (z = -1.6) and 0.1 further in for a square meeting; the sphere
        // about it then keeps half a metre from the wall.
        {"a wall between pulls the eye in front of it", &near, 0.8f, {0.3f, 1, 0}, {0.3f, 1.5f, -4},
         {0.3f, 1.5f, -1.5f}},
        {"a wall just behind the eye: smoothing 1 reaches only the eye", &far, 1.0f, {0.3f, 1, 0}, {0.3f, 1, -4},
         {0.3f, 1, -4}},
        {"... smoothing 0.5 reaches twice as far", &far, 0.5f, {0.3f, 1, 0}, {0.3f, 1, -4}, {0.3f, 1, -2.5f + 0.1f}},
        // Pivot and eye both under the ground: the second ray from above
        // lifts the eye to 0.25 above the ground, and the half-metre sphere
        // then clears it.
        {"a point under the ground comes up", &far, 0.8f, {0.3f, -0.5f, -0.3f}, {0.3f, -1, -3.3f},
         {0.3f, 0.5f, -3.3f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetSmoothing(c.smoothing);
        Vec3 p = c.point;
        CameraCollision::Avoid(c.mesh->shape, c.pivot, p);
        EXPECT_NEAR(p.x, c.want.x, 1e-4f);
        EXPECT_NEAR(p.y, c.want.y, 1e-4f);
        EXPECT_NEAR(p.z, c.want.z, 1e-4f);
        Vec3 brute = c.point;
        CameraCollision::AvoidBruteForce(c.mesh->shape, c.pivot, brute);
        EXPECT_TRUE(Vec3::NearlyEqual(p, brute)) << "the same over every triangle";
    }
}

TEST_F(CameraCollisionTest, APointUnderTheSurfaceIsLiftedToAQuarterAboveIt) {
    Mesh m;
    Ground(m.triangles, 2.0f);
    m.Build();
    const struct {
        Vec3 point;
        f32 wantY;
    } cases[] = {
        {{1.5f, 1.0f, 1.5f}, 2.25f},   // under: the ray from above finds the surface
        {{1.5f, 2.1f, 1.5f}, 2.25f},   // just above: up to the clearance
        {{1.5f, 4.0f, 1.5f}, 4.0f},    // well above: unchanged
        {{1.5f, 10.0f, 1.5f}, 10.0f},  // beyond the rays' reach
        {{50.0f, 1.0f, 50.0f}, 1.0f},  // off the mesh
    };
    for (const auto& c : cases) {
        Vec3 p = c.point;
        CameraCollision::KeepAboveGround(m.shape, p);
        EXPECT_NEAR(p.y, c.wantY, 1e-5f) << c.point.y;
        EXPECT_EQ(p.x, c.point.x);
    }
}

// Two walls 0.8 apart: the sphere of radius 0.5 touches both, and each cast
// throws it across the middle to the mirrored place. After ten casts it is
// where it started; an eleventh would have moved it.
TEST_F(CameraCollisionTest, ANarrowGapStopsAfterTenCasts) {
    Mesh m;
    for (i32 z = -8; z < 2; ++z) {
        Quad(m.triangles, Vec3(-0.4f, -3, f32(z)), Vec3(0, 6, 0), Vec3(0, 0, 1));  // faces +x
        Quad(m.triangles, Vec3(0.4f, -3, f32(z)), Vec3(0, 0, 1), Vec3(0, 6, 0));   // faces -x
    }
    m.Build();
    ASSERT_EQ(m.triangles[0].face.normal, Vec3(1, 0, 0));
    ASSERT_EQ(m.triangles[2].face.normal, Vec3(-1, 0, 0));
    Vec3 sphere(0.05f, 1, -3.5f);
    EXPECT_TRUE(CameraCollision::Cast(m.shape, sphere, 0.5f));
    EXPECT_NEAR(sphere.x, -0.05f, 1e-5f) << "one cast throws it across";

    Vec3 p(0.05f, 1, -3.5f);
    CameraCollision::Avoid(m.shape, Vec3(0.05f, 1, 0), p);
    EXPECT_NEAR(p.x, 0.05f, 1e-5f) << "ten casts: back where it started";
    Vec3 eleventh = p;
    CameraCollision::Cast(m.shape, eleventh, 0.5f);
    EXPECT_NEAR(eleventh.x, -0.05f, 1e-5f);
}

TEST_F(CameraCollisionTest, WallDistanceAndHeightForTheCameraLog) {
    Mesh m;
    Ground(m.triangles, 0.0f);
    for (i32 x = -5; x < 5; ++x) Quad(m.triangles, Vec3(f32(x), 0, -2), Vec3(1, 0, 0), Vec3(0, 3, 0));
    m.Build();
    const struct {
        Vec3 point;
        f32 wall, height;
    } cases[] = {
        {{0.3f, 1.5f, -1.5f}, 0.5f, 1.5f},   // in front of the wall
        {{0.3f, 1.5f, -2.4f}, -0.4f, 1.5f},  // behind it
        {{0.3f, 4.0f, -1.5f}, 10.0f, 4.0f},  // above it: no wall encloses the eye
        {{0.3f, 1.0f, 8.5f}, 10.0f, 1.0f},   // far from it
        {{30, 1.0f, 30}, 10.0f, 10.0f},      // off the mesh
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(CameraCollision::WallDistance(m.shape, c.point, 10.0f), c.wall, 1e-5f) << c.point.z;
        EXPECT_NEAR(CameraCollision::HeightAboveGround(m.shape, c.point, 10.0f), c.height, 1e-5f) << c.point.z;
    }
}

TEST_F(CameraCollisionTest, AWallBuiltBothWaysHasTheEyeInFrontOfIt) {
    // Two faces in the plane z = -2, one facing +z and one facing -z: an
    // eye on either side is in front of the face turned to it.
    Mesh m;
    Ground(m.triangles, 0.0f);
    for (i32 x = -5; x < 5; ++x) {
        Quad(m.triangles, Vec3(f32(x), 0, -2), Vec3(1, 0, 0), Vec3(0, 3, 0));
        Quad(m.triangles, Vec3(f32(x), 0, -2), Vec3(0, 3, 0), Vec3(1, 0, 0));
    }
    m.Build();
    EXPECT_NEAR(CameraCollision::WallDistance(m.shape, Vec3(0.3f, 1.5f, -1.5f), 10.0f), 0.5f, 1e-5f);
    EXPECT_NEAR(CameraCollision::WallDistance(m.shape, Vec3(0.3f, 1.5f, -2.4f), 10.0f), 0.4f, 1e-5f);
}

TEST_F(CameraCollisionTest, TheBoxTreeFindsWhatTheLoopOverEveryTriangleFinds) {
    // Ground with walls and a ramp; eyes all over it.
    Mesh m;
    Ground(m.triangles, 0.0f);
    for (i32 x = -6; x < 6; ++x) Quad(m.triangles, Vec3(f32(x), 0, -3), Vec3(1, 0, 0), Vec3(0, 2, 0));
    for (i32 z = -6; z < 6; ++z) Quad(m.triangles, Vec3(4, 0, f32(z)), Vec3(0, 2, 0), Vec3(0, 0, 1));
    Quad(m.triangles, Vec3(-4, 0, 2), Vec3(3, 0, 0), Vec3(0, 1.5f, 3));
    m.Build();
    Random r;
    r.state = 7;
    auto value = [&r](f32 lo, f32 hi) { return lo + (hi - lo) * f32(r.Next() % 10000u) / 10000.0f; };
    // First eyes just behind the wall at x = 4, which faces away from them:
    // the face test still takes a centre up to the radius and the skin
    // behind a face, so the tree must search as far.
    const Vec3 behind[][2] = {{{2, 1, 0}, {3.48f, 1, 0}}, {{2, 1, 0}, {3.475f, 1, 0.5f}}, {{2, 1, 0}, {3.45f, 1, 0}}};
    for (i32 i = -3; i < 500; ++i) {
        const Vec3 pivot = i < 0 ? behind[i + 3][0] : Vec3(value(-3, 3), value(0.3f, 1.5f), value(-2, 3));
        const Vec3 eye = i < 0 ? behind[i + 3][1] : Vec3(value(-8, 8), value(-1, 4), value(-8, 8));
        Vec3 tree = eye, loop = eye;
        CameraCollision::Avoid(m.shape, pivot, tree);
        CameraCollision::AvoidBruteForce(m.shape, pivot, loop);
        ASSERT_LT(Vec3::Length(tree - loop), 1e-4f) << i;
        f32 ft = 0, fl = 0;
        const CollisionTriangle* ht = CameraCollision::Raycast(m.shape, pivot, eye, &ft);
        if (ht) {
            // The nearest crossing: no triangle is met sooner.
            for (const CollisionTriangle& t : m.triangles) {
                if (CollisionTriangle::SegmentTest(t, pivot, eye, &fl)) {
                    ASSERT_GE(fl, ft);
                }
            }
        }
    }
}

}  // namespace camera_collision_test
