// One triangle of the track's collision mesh: its face plane, the three
// planes that stand on its edges, its box and its flags (surface material in
// bits 0-3, bump row in bits 4-7). The corners are not kept: every test
// works with the planes. A point above the triangle is at distance 0 or
// less from all three edge planes.
#pragma once

#include <cmath>

#include "core/maths/bbox.h"
#include "core/maths/quat.h"
#include "core/maths/vec3.h"
#include "core/types.h"

struct CollisionTriangle {
    // A sphere within this of touching a face still makes a contact (its
    // depth is then 0), so that a resting body keeps its contact.
    static constexpr f32 kSkin = 0.03f;
    // The file's record: 23 little-endian 32-bit words.
    static constexpr u32 kRecordSize = 92;

    Plane face;
    Plane edges[3];  // edge k runs from corner k to corner k + 1
    BBox bounds;
    u32 flags = 0;

    u32 Material() const { return flags & 0xFu; }
    u32 Bump() const { return (flags >> 4) & 0xFu; }

    // The planes and box of the corners (counter-clockwise seen from the
    // side the face normal points to). False for a degenerate triangle.
    bool Build(const Vec3& p0, const Vec3& p1, const Vec3& p2);

    // Whether the segment crosses the face plane (one end below it, the
    // other on or above it, either way round; a segment lying in the plane
    // does not) at a point inside the triangle; fraction is where along it.
    static bool SegmentTest(const CollisionTriangle& triangle, const Vec3& from, const Vec3& to, f32* fraction);

    struct SphereHit {
        f32 depth;          // penetration now, 0 while within the skin
        f32 previousDepth;  // radius minus the distance at the previous centre
        Plane plane;        // the contact plane (the face, or towards an edge)
    };
    // A sphere moving from previousCentre to centre against the face: none
    // when it is clear of the face by more than the skin, when it was
    // already behind the face at the previous step, or when its centre lies
    // outside two edges. Outside one edge it touches that edge only with
    // allowEdges, and only where the edge's nearest point lies above the
    // triangle's box minimum on every axis: an edge along a side of the box
    // (on a level triangle, every edge in y) never touches. The track's
    // contacts all pass no edges.
    static bool SphereTest(const CollisionTriangle& triangle, const Vec3& previousCentre, const Vec3& centre,
                           f32 radius, SphereHit* hit, bool allowEdges);

    struct WheelHit {
        SphereHit sphere;
        Vec3 point;  // where the tyre touches
    };
    // A wheel (a rim of rimRadius in the plane of the unit axes axis0 and
    // axis1, with a tyre tube of tyreRadius around it) against the face: the
    // tyre is tested as a sphere at the point of the rim nearest the face.
    // None when the wheel's plane is parallel to the face, or when the
    // centre lies farther than WheelReach in front of the face or outside
    // an edge (WheelNear). A wheel may sink further behind the face than a
    // sphere before it counts as through.
    static bool WheelTest(const CollisionTriangle& triangle, const Vec3& previousCentre, const Vec3& centre,
                          const Vec3& axis0, const Vec3& axis1, f32 rimRadius, f32 tyreRadius, WheelHit* hit);
    // WheelTest for a centre already known to be WheelNear.
    static bool WheelTestNear(const CollisionTriangle& triangle, const Vec3& previousCentre, const Vec3& centre,
                              const Vec3& axis0, const Vec3& axis1, f32 rimRadius, f32 tyreRadius, WheelHit* hit);
    // The tyre's point lies within the rim's radius of the centre: a centre
    // farther than the rim, the tyre and the skin in front of the face or
    // outside an edge (by more than rounding reaches) cannot touch.
    static constexpr f32 kWheelSlack = 0.005f;
    static f32 WheelReach(f32 rimRadius, f32 tyreRadius) {
        return std::fabs(rimRadius) + tyreRadius + kSkin + kWheelSlack;
    }
    // Whether the centre lies no farther than reach (WheelReach) in front
    // of the face and outside each edge plane.
    static bool WheelNear(const CollisionTriangle& triangle, const Vec3& centre, f32 reach);

    // A copy of count faces in the physics' memory (Mem::Free releases
    // it), or null when there is no memory left.
    static CollisionTriangle* CopyOf(const CollisionTriangle* faces, i32 count);
};
