// Collision triangles: their planes, the segment test's plane cases, the
// sphere test inside, on an edge and behind, and the wheel test.
#include <gtest/gtest.h>

#include <cmath>

#include "physics/collision_triangle.h"

namespace collision_triangle_test {

// Level at height 0, face up: corners (0,0,0), (0,0,4), (4,0,0).
CollisionTriangle Level() {
    CollisionTriangle t;
    EXPECT_TRUE(t.Build(Vec3(0, 0, 0), Vec3(0, 0, 4), Vec3(4, 0, 0)));
    return t;
}

TEST(CollisionTriangle, BuildMakesFacePlaneEdgePlanesAndBounds) {
    const CollisionTriangle t = Level();
    EXPECT_EQ(t.face.normal, Vec3(0, 1, 0));
    EXPECT_EQ(t.face.d, 0.0f);
    EXPECT_EQ(t.bounds.min, Vec3(0, 0, 0));
    EXPECT_EQ(t.bounds.max, Vec3(4, 0, 4));
    // A point above the triangle is on the inner side of all three edges;
    // one beyond an edge is outside that edge only.
    const Vec3 above(1, 3, 1), beyond(-1, 0, 1);
    for (const Plane& e : t.edges) {
        EXPECT_LE(Vec3::Dot(e.normal, above) + e.d, 0.0f);
        EXPECT_NEAR(e.normal.y, 0.0f, 1e-6f);  // each stands on the face
    }
    EXPECT_GT(Vec3::Dot(t.edges[0].normal, beyond) + t.edges[0].d, 0.0f);

    CollisionTriangle line;
    EXPECT_FALSE(line.Build(Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(2, 0, 0)));
}

TEST(CollisionTriangle, FlagsHoldMaterialAndBump) {
    CollisionTriangle t = Level();
    t.flags = 0x1200u | 7u | (4u << 4);  // higher bits are not the physics'
    EXPECT_EQ(t.Material(), 7u);
    EXPECT_EQ(t.Bump(), 4u);
}

struct SegmentCase {
    const char* what;
    Vec3 from, to;
    bool hits;
    f32 fraction;
};

TEST(CollisionTriangle, SegmentTestPlaneCases) {
    const CollisionTriangle t = Level();
    const SegmentCase cases[] = {
        {"straight down through the face", Vec3(1, 2, 1), Vec3(1, -2, 1), true, 0.5f},
        {"straight up through the face", Vec3(1, -1, 1), Vec3(1, 3, 1), true, 0.25f},
        {"lying in the plane", Vec3(0.5f, 0, 0.5f), Vec3(2, 0, 1), false, 0},
        {"ending on the plane from below", Vec3(1, -2, 1), Vec3(1, 0, 1), true, 1.0f},
        {"ending on the plane from above", Vec3(1, 2, 1), Vec3(1, 0, 1), false, 0},
        {"starting on the plane going down", Vec3(1, 0, 1), Vec3(1, -2, 1), true, 0.0f},
        {"both ends above", Vec3(1, 1, 1), Vec3(1, 3, 1), false, 0},
        {"both ends below", Vec3(1, -1, 1), Vec3(1, -3, 1), false, 0},
        {"through the plane beside the triangle", Vec3(5, 1, 5), Vec3(5, -1, 5), false, 0},
        {"crossing by less than the least difference", Vec3(1, 4e-7f, 1), Vec3(1, -4e-7f, 1), false, 0},
    };
    for (const SegmentCase& c : cases) {
        f32 fraction = -1.0f;
        EXPECT_EQ(CollisionTriangle::SegmentTest(t, c.from, c.to, &fraction), c.hits) << c.what;
        if (c.hits) {
            EXPECT_FLOAT_EQ(fraction, c.fraction) << c.what;
        }
    }
}

TEST(CollisionTriangle, SphereInsideTouchesTheFace) {
    const CollisionTriangle t = Level();
    CollisionTriangle::SphereHit hit;
    // Sunk 0.1 into the face.
    ASSERT_TRUE(CollisionTriangle::SphereTest(t, Vec3(1, 0.6f, 1), Vec3(1, 0.4f, 1), 0.5f, &hit, false));
    EXPECT_FLOAT_EQ(hit.depth, 0.1f);
    EXPECT_FLOAT_EQ(hit.previousDepth, -0.1f);
    EXPECT_EQ(hit.plane.normal, Vec3(0, 1, 0));
    // Within the skin: a contact of depth 0.
    ASSERT_TRUE(CollisionTriangle::SphereTest(t, Vec3(1, 0.52f, 1), Vec3(1, 0.52f, 1), 0.5f, &hit, false));
    EXPECT_EQ(hit.depth, 0.0f);
    // Clear by more than the skin: none.
    EXPECT_FALSE(CollisionTriangle::SphereTest(t, Vec3(1, 0.6f, 1), Vec3(1, 0.54f, 1), 0.5f, &hit, false));
}

TEST(CollisionTriangle, SphereAlreadyBehindTheFaceIsLeftAlone) {
    const CollisionTriangle t = Level();
    CollisionTriangle::SphereHit hit;
    // Its previous centre more than radius + skin below the face.
    EXPECT_FALSE(CollisionTriangle::SphereTest(t, Vec3(1, -0.54f, 1), Vec3(1, -0.2f, 1), 0.5f, &hit, false));
    // Just within: still pushed back up.
    EXPECT_TRUE(CollisionTriangle::SphereTest(t, Vec3(1, -0.52f, 1), Vec3(1, -0.2f, 1), 0.5f, &hit, false));
    EXPECT_FLOAT_EQ(hit.depth, 0.7f);
}

TEST(CollisionTriangle, SphereOnAnEdgeTouchesOnlyWhenEdgesAreAllowed) {
    // Tilted, so that the nearest point of an edge lies inside the box on
    // every axis.
    CollisionTriangle t;
    ASSERT_TRUE(t.Build(Vec3(0, 0, 0), Vec3(0, 1, 4), Vec3(4, 2, 0)));
    // Just beyond edge 1 (corners 1 and 2), at its middle.
    const Vec3 onEdge(2, 1.5f, 2);
    const Vec3 out = t.edges[1].normal;
    const Vec3 centre = onEdge + out * 0.2f + t.face.normal * 0.1f;
    CollisionTriangle::SphereHit hit;
    EXPECT_FALSE(CollisionTriangle::SphereTest(t, centre, centre, 0.3f, &hit, false));
    ASSERT_TRUE(CollisionTriangle::SphereTest(t, centre, centre, 0.3f, &hit, true));
    const f32 reach = std::sqrt(0.2f * 0.2f + 0.1f * 0.1f);
    EXPECT_NEAR(hit.depth, 0.3f - reach, 1e-5f);
    // The plane leans from the edge towards the centre.
    const Vec3 expected = (out * 0.2f + t.face.normal * 0.1f) * (1.0f / reach);
    EXPECT_NEAR(hit.plane.normal.x, expected.x, 1e-5f);
    EXPECT_NEAR(hit.plane.normal.y, expected.y, 1e-5f);
    EXPECT_NEAR(hit.plane.normal.z, expected.z, 1e-5f);
    EXPECT_NEAR(Vec3::Dot(hit.plane.normal, onEdge) + hit.plane.d, 0.0f, 1e-5f);
    // Farther from the edge than the radius: none.
    const Vec3 far = onEdge + out * 0.35f;
    EXPECT_FALSE(CollisionTriangle::SphereTest(t, far, far, 0.3f, &hit, true));
}

TEST(CollisionTriangle, SphereOutsideTwoEdgesMissesEvenWithEdges) {
    const CollisionTriangle t = Level();
    CollisionTriangle::SphereHit hit;
    const Vec3 corner(-0.1f, 0.2f, -0.1f);  // beyond edges 0 and 2 at the origin corner
    EXPECT_FALSE(CollisionTriangle::SphereTest(t, corner, corner, 0.3f, &hit, true));
}

TEST(CollisionTriangle, WheelTouchesWithTheRimPointNearestTheFace) {
    const CollisionTriangle t = Level();
    // An upright wheel rolling along x: its plane holds x and y. Rim 0.3,
    // tyre 0.06: its lowest point is 0.36 below the centre.
    CollisionTriangle::WheelHit hit;
    const Vec3 centre(1, 0.35f, 1);
    ASSERT_TRUE(CollisionTriangle::WheelTest(t, centre, centre, Vec3(1, 0, 0), Vec3(0, 1, 0), 0.3f, 0.06f, &hit));
    EXPECT_NEAR(hit.sphere.depth, 0.01f, 1e-6f);
    EXPECT_NEAR(hit.point.x, 1.0f, 1e-6f);
    EXPECT_NEAR(hit.point.y, -0.01f, 1e-6f);
    // Leaning 45 degrees about its rolling axis: the rim's lowest point
    // moves across, and a higher centre no longer reaches.
    const f32 c = std::sqrt(0.5f);
    ASSERT_TRUE(CollisionTriangle::WheelTest(t, Vec3(1, 0.25f, 1), Vec3(1, 0.25f, 1), Vec3(1, 0, 0), Vec3(0, c, c),
                                             0.3f, 0.06f, &hit));
    EXPECT_NEAR(hit.point.z, 1.0f - 0.3f * c, 1e-5f);
    EXPECT_FALSE(CollisionTriangle::WheelTest(t, Vec3(1, 0.35f, 1), Vec3(1, 0.35f, 1), Vec3(1, 0, 0),
                                              Vec3(0, c, c), 0.3f, 0.06f, &hit));
    // Lying flat on the face: its plane is parallel to it, no contact.
    EXPECT_FALSE(CollisionTriangle::WheelTest(t, Vec3(1, 0.01f, 1), Vec3(1, 0.01f, 1), Vec3(1, 0, 0), Vec3(0, 0, 1),
                                              0.3f, 0.06f, &hit));
}

TEST(CollisionTriangle, WheelMaySinkFurtherBehindTheFaceThanASphere) {
    const CollisionTriangle t = Level();
    CollisionTriangle::WheelHit hit;
    // The tyre's previous centre 0.2 below the face: more than a tyre's
    // radius plus skin (0.09), less than the rim's (0.33).
    const Vec3 previous(1, 0.1f, 1), now(1, 0.25f, 1);
    EXPECT_TRUE(CollisionTriangle::WheelTest(t, previous, now, Vec3(1, 0, 0), Vec3(0, 1, 0), 0.3f, 0.06f, &hit));
    CollisionTriangle::SphereHit sphere;
    EXPECT_FALSE(CollisionTriangle::SphereTest(t, previous - Vec3(0, 0.3f, 0), now - Vec3(0, 0.3f, 0), 0.06f,
                                               &sphere, false));
}

}  // namespace collision_triangle_test
