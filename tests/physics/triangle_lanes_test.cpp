// The triangles' lane tests against the scalar tests they stand for: the
// four-plane reach test against CollisionTriangle::WheelNear, and the
// four-box overlap (by hand and through the mesh's blocks) against the
// scalar box test, over tables with their edge cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "core/maths/random.h"
#include "physics/collision_triangle.h"
#include "physics/tri_mesh_shape.h"
#include "physics/triangle_lanes.h"
#include "tests/physics/track_test_helpers.h"

namespace triangle_lanes_test {

constexpr f32 kNaN = std::numeric_limits<f32>::quiet_NaN();
constexpr f32 kInf = std::numeric_limits<f32>::infinity();

f32 Distance(const Plane& plane, const Vec3& p) { return Vec3::Dot(plane.normal, p) + plane.d; }

// The scalar box test the lanes stand for: faces touching count.
bool Overlap(const BBox& a, const BBox& b) {
    return a.min.x <= b.max.x && b.min.x <= a.max.x && a.min.y <= b.max.y && b.min.y <= a.max.y &&
           a.min.z <= b.max.z && b.min.z <= a.max.z;
}

std::vector<CollisionTriangle> Triangles() {
    const Vec3 corners[][3] = {
        {Vec3(0, 0, 0), Vec3(0, 0, 4), Vec3(4, 0, 0)},                                // level
        {Vec3(-1, 0.2f, 0), Vec3(0.3f, 1.1f, 2.5f), Vec3(2, -0.4f, 0.1f)},           // tilted
        {Vec3(5, 0, 0), Vec3(5, 3, 0), Vec3(5, 0, 3)},                                // a wall
        {Vec3(1500.1f, 20.5f, -3200.7f), Vec3(1500.1f, 20.6f, -3196.2f), Vec3(1504.9f, 20.4f, -3200.6f)},
        {Vec3(-0.0f, -0.0f, -0.0f), Vec3(1e-3f, 0, 2e-3f), Vec3(2e-3f, 1e-4f, 0)},  // tiny
    };
    std::vector<CollisionTriangle> out;
    for (const auto& c : corners) {
        CollisionTriangle t;
        EXPECT_TRUE(t.Build(c[0], c[1], c[2]));
        out.push_back(t);
    }
    return out;
}

TEST(TriangleLanes, ReachTestAnswersAsTheScalarOneOnEveryPlaneAndBoundary) {
    RandomStream random;
    for (const CollisionTriangle& t : Triangles()) {
        const TriangleLanes::Planes planes = TriangleLanes::PlanesOf(t);
        const Vec3 centre = (t.bounds.min + t.bounds.max) * 0.5f;
        std::vector<Vec3> points = {centre, t.bounds.min, t.bounds.max, Vec3(-0.0f, 0.0f, -0.0f),
                                    centre + Vec3(0, 0.3f, 0), centre + Vec3(0.7f, -0.2f, 0.1f),
                                    Vec3(kNaN, centre.y, centre.z), Vec3(centre.x, kInf, centre.z)};
        for (i32 i = 0; i < 40; ++i) {
            points.push_back(centre + Vec3(random.SignedFloat(6), random.SignedFloat(6), random.SignedFloat(6)));
        }
        for (const Vec3& p : points) {
            // Each plane's own distance as the reach, and the float below
            // it: exactly at the reach is near, a hair beyond is not.
            std::vector<f32> reaches = {0.0f, -0.0f, 0.335f, 1e30f, -1.0f, kNaN, kInf};
            for (f32 d : {Distance(t.face, p), Distance(t.edges[0], p), Distance(t.edges[1], p),
                          Distance(t.edges[2], p)}) {
                reaches.push_back(d);
                reaches.push_back(std::nextafter(d, -kInf));
            }
            for (f32 reach : reaches) {
                const bool lanes = TriangleLanes::Within(planes, TriangleLanes::PointOf(p), _mm_set1_ps(reach));
                EXPECT_EQ(lanes, CollisionTriangle::WheelNear(t, p, reach))
                    << p.x << " " << p.y << " " << p.z << " reach " << reach;
            }
        }
    }
}

BBox Box(const Vec3& min, const Vec3& max) { return BBox{min, max}; }

TEST(TriangleLanes, OverlapBitsAnswerAsTheScalarBoxTest) {
    const BBox unit = Box(Vec3(0, 0, 0), Vec3(1, 1, 1));
    BBox empty;
    BBox::Empty(empty);
    // Four lanes of boxes: touching faces, signed zeros, a point, empty, NaN.
    const BBox lanes[] = {
        unit,
        Box(Vec3(1, 0, 0), Vec3(2, 1, 1)),                // touches unit's +x face
        Box(Vec3(-0.0f, -0.0f, -0.0f), Vec3(0, 0, 0)),  // a point at the corner
        Box(Vec3(0.5f, 1.0000001f, 0.5f), Vec3(0.7f, 2, 0.7f)),
        empty,
        Box(Vec3(kNaN, 0, 0), Vec3(1, 1, 1)),
        Box(Vec3(-kInf, -kInf, -kInf), Vec3(kInf, kInf, kInf)),
        Box(Vec3(0.25f, -3, 0.25f), Vec3(0.75f, -0.0f, 0.75f)),
    };
    const BBox queries[] = {unit,
                            Box(Vec3(0, 0, 0), Vec3(0, 0, 0)),
                            Box(Vec3(0.0f, 0.0f, 0.0f), Vec3(-0.0f, -0.0f, -0.0f)),
                            Box(Vec3(1, 1, 1), Vec3(3, 3, 3)),
                            Box(Vec3(0.2f, 1.0000001f, 0.2f), Vec3(0.8f, 5, 0.8f)),
                            Box(Vec3(-5, -5, -5), Vec3(-1, -1, -1)),
                            empty,
                            Box(Vec3(0, kNaN, 0), Vec3(1, 1, 1))};
    constexpr i32 kLanes = sizeof lanes / sizeof lanes[0];
    for (i32 start = 0; start + 4 <= kLanes; ++start) {
        TriangleLanes::BoxBlock block;
        for (i32 k = 0; k < 4; ++k) {
            const BBox& b = lanes[start + k];
            block.minX[k] = b.min.x, block.minY[k] = b.min.y, block.minZ[k] = b.min.z;
            block.maxX[k] = b.max.x, block.maxY[k] = b.max.y, block.maxZ[k] = b.max.z;
        }
        for (const BBox& query : queries) {
            u32 expected = 0;
            for (i32 k = 0; k < 4; ++k) expected |= Overlap(lanes[start + k], query) ? 1u << k : 0u;
            EXPECT_EQ(TriangleLanes::OverlapBits(block, TriangleLanes::SpreadOf(query)), expected) << start;
        }
    }
}

// The mesh's blocks, for every run of triangles (a leaf's), answer as the
// scalar test on the triangles themselves, lanes outside the run clear.
TEST(TriangleLanes, MeshBlocksAnswerAsItsTriangles) {
    std::vector<CollisionTriangle> triangles = track_test::Grid(5, 0.75f, 0.0f);
    triangles.pop_back();  // 49: the last block has spare lanes
    TriMeshShape mesh;
    ASSERT_TRUE(mesh.Build(triangles.data(), i32(triangles.size()), 3));
    const BBox queries[] = {Box(Vec3(0.5f, -0.03f, 0.5f), Vec3(1.5f, 0.5f, 1.5f)),
                            Box(Vec3(0.75f, 0, 0.75f), Vec3(0.75f, 0, 0.75f)),  // a shared corner
                            Box(Vec3(-1, -1, -1), Vec3(9, 1, 9)), Box(Vec3(3.75f, 0, 0), Vec3(5, 0, 5)),
                            Box(Vec3(0, 0.001f, 0), Vec3(5, 1, 5))};
    for (const BBox& query : queries) {
        const TriangleLanes::BoxSpread spread = TriangleLanes::SpreadOf(query);
        for (i32 first = 0; first < mesh.triangleCount; ++first) {
            for (i32 end = first; end <= std::min(mesh.triangleCount, first + 11); ++end) {
                for (i32 block = first >> 2; 4 * block < end; ++block) {
                    u32 expected = 0;
                    for (i32 k = 0; k < 4; ++k) {
                        const i32 t = 4 * block + k;
                        if (t >= first && t < end && Overlap(mesh.triangles[t].bounds, query)) expected |= 1u << k;
                    }
                    EXPECT_EQ(mesh.OverlapBits(block, first, end, spread), expected) << first << " " << end;
                }
            }
        }
    }
}

}  // namespace triangle_lanes_test
