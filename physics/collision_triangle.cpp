/*
 * Builds collision triangles as planes and tests segments, spheres and wheels against them by
 * signed distance. Build must succeed first, since the tests rely on edge normals that point
 * outward and lie square to the face normal. Sphere and wheel tests both end in SphereAgainstFace:
 * a wheel is first reduced to one tyre-sized sphere on its rim, after WheelNear has cheaply ruled
 * out distant centres. The tests keep no state, and a hit counts only when they return true.
 */
#include "physics/collision_triangle.h"

#include <cmath>
#include <cstring>

#include "core/memory/memory_context.h"

namespace {

// An axis whose climb along the face normal is no more than this counts as level with the face,
// which keeps the division by pivotClimb away from zero.
constexpr f32 kParallel = 1e-6f;

f32 Distance(const Plane& plane, const Vec3& p) { return Vec3::Dot(plane.normal, p) + plane.d; }

bool InsideEdges(const CollisionTriangle& triangle, const Vec3& p) {
    for (const Plane& edge : triangle.edges) {
        if (Distance(edge, p) > 0.0f) return false;
    }
    return true;
}

// behindFactor scales how far behind the face (in radii) the previous
// centre may lie and still count.
bool SphereAgainstFace(const CollisionTriangle& triangle, const Vec3& previousCentre, const Vec3& centre, f32 radius,
                       f32 behindFactor, CollisionTriangle::SphereHit* hit, bool allowEdges) {
    const f32 skin = CollisionTriangle::kSkin;
    const Vec3& n = triangle.face.normal;
    const f32 dist = Distance(triangle.face, centre);
    // Only the front is limited here; how deep a sphere may lie behind the face is judged from its
    // previous centre, so a fast one that has just gone through still hits.
    if (dist > radius + skin) return false;
    const f32 previousDist = Distance(triangle.face, previousCentre);
    // With radius 0.5 and factor 1, a previous centre more than 0.53 behind the face means no hit.
    if (previousDist < -(behindFactor * radius) - skin) return false;

    i32 outside = 0, outsideEdge = -1;
    f32 outsideBy = 0.0f;
    for (i32 k = 0; k < 3; ++k) {
        const f32 e = Distance(triangle.edges[k], centre);
        if (e > radius + skin) return false;
        if (e > 0.0f) {
            ++outside;
            outsideEdge = k;
            outsideBy = e;
        }
    }
    if (outside >= 2) return false;
    if (outside == 0) {
        // Within the skin radius - dist is negative: radius 0.5 at distance 0.52 gives depth 0,
        // not -0.02. previousDepth is not clamped, so it is negative when the sphere was clear of
        // the face before.
        hit->depth = std::fmax(0.0f, radius - dist);
        hit->previousDepth = radius - previousDist;
        hit->plane = triangle.face;
        return true;
    }
    if (!allowEdges) return false;

    // The nearest point of the edge's line, and the sphere's reach to it.
    const Vec3& edgeNormal = triangle.edges[outsideEdge].normal;
    // The two normals are perpendicular, so 0.3 outside the edge and 0.4 above the face give a
    // length of 0.5. The skin does not apply to edges: the length must be within the radius
    // itself.
    const Vec3 offset = edgeNormal * outsideBy + n * dist;
    const Vec3 q = centre - offset;
    const f32 length = Vec3::Length(offset);
    if (length > radius) return false;
    const BBox& box = triangle.bounds;
    if (!(q.x > box.min.x && q.x <= box.max.x && q.y > box.min.y && q.y <= box.max.y && q.z > box.min.z &&
          q.z <= box.max.z)) {
        return false;
    }
    // The edge's line runs on past its corners; the other two planes reject a nearest point beyond
    // either end.
    for (i32 k = 0; k < 3; ++k) {
        if (k != outsideEdge && Distance(triangle.edges[k], q) > 0.0f) return false;
    }
    hit->depth = radius - length;
    hit->previousDepth = radius - previousDist;
    // A centre practically on the edge gives no direction to normalise, so the face plane stands
    // in.
    if (length > 1e-6f) {
        hit->plane.normal = offset * (1.0f / length);
        hit->plane.d = -Vec3::Dot(hit->plane.normal, q);
    } else {
        hit->plane = triangle.face;
    }
    return true;
}

}  // namespace

bool CollisionTriangle::Build(const Vec3& p0, const Vec3& p1, const Vec3& p2) {
    // Emptied before the degenerate check, so a failed Build does not keep an old box; the face
    // has been overwritten by then, the edges have not.
    BBox::Empty(bounds);
    face.FromPoints(p0, p1, p2);
    if (face.normal == Vec3::zero) return false;
    const Vec3 corners[3] = {p0, p1, p2};
    for (i32 k = 0; k < 3; ++k) {
        const Vec3& a = corners[k];
        const Vec3& b = corners[(k + 1) % 3];
        // The third point is the corner raised along the face normal, which makes the plane
        // contain the edge and stand upright on the face.
        edges[k].FromPoints(a, b, a + face.normal);
    }
    for (const Vec3& p : corners) BBox::ExtendBySphere(bounds, p, 0.0f);
    return true;
}

bool CollisionTriangle::SegmentTest(const CollisionTriangle& triangle, const Vec3& from, const Vec3& to,
                                    f32* fraction) {
    const f32 dFrom = Distance(triangle.face, from);
    const f32 dTo = Distance(triangle.face, to);
    const bool crosses = (dFrom < 0.0f && dTo >= 0.0f) || (dTo < 0.0f && dFrom >= 0.0f);
    if (!crosses) return false;
    const f32 difference = dFrom - dTo;
    if (std::fabs(difference) < 1e-6f) return false;
    // Distances 3 and -1 give 3 / 4 = 0.75, three quarters of the way from from to to.
    const f32 t = dFrom / difference;
    if (!InsideEdges(triangle, from + (to - from) * t)) return false;
    *fraction = t;
    return true;
}

bool CollisionTriangle::SphereTest(const CollisionTriangle& triangle, const Vec3& previousCentre, const Vec3& centre,
                                   f32 radius, SphereHit* hit, bool allowEdges) {
    return SphereAgainstFace(triangle, previousCentre, centre, radius, 1.0f, hit, allowEdges);
}

bool CollisionTriangle::WheelNear(const CollisionTriangle& triangle, const Vec3& centre, f32 reach) {
    // A centre far behind the face passes, as only the front is bounded; WheelTestNear settles
    // that from the previous position.
    if (Distance(triangle.face, centre) > reach) return false;
    for (const Plane& edge : triangle.edges) {
        if (Distance(edge, centre) > reach) return false;
    }
    return true;
}

bool CollisionTriangle::WheelTest(const CollisionTriangle& triangle, const Vec3& previousCentre, const Vec3& centre,
                                  const Vec3& axis0, const Vec3& axis1, f32 rimRadius, f32 tyreRadius,
                                  WheelHit* hit) {
    // The wheel's plane need not be worked out for a centre out of reach.
    return WheelNear(triangle, centre, WheelReach(rimRadius, tyreRadius)) &&
           WheelTestNear(triangle, previousCentre, centre, axis0, axis1, rimRadius, tyreRadius, hit);
}

bool CollisionTriangle::WheelTestNear(const CollisionTriangle& triangle, const Vec3& previousCentre,
                                      const Vec3& centre, const Vec3& axis0, const Vec3& axis1, f32 rimRadius,
                                      f32 tyreRadius, WheelHit* hit) {
    const Vec3& n = triangle.face.normal;
    const f32 n0 = Vec3::Dot(axis0, n), n1 = Vec3::Dot(axis1, n);
    // A direction of the wheel's plane that runs along the face: the other
    // axis less as much of the pivot axis as cancels its climb.
    const Vec3* pivot;
    const Vec3* other;
    f32 pivotClimb, otherClimb;
    if (std::fabs(n0) > kParallel) {
        pivot = &axis0, other = &axis1, pivotClimb = n0, otherClimb = n1;
    } else if (std::fabs(n1) > kParallel) {
        pivot = &axis1, other = &axis0, pivotClimb = n1, otherClimb = n0;
    } else {
        return false;
    }
    Vec3 along;
    // The subtraction cancels the climb: with climbs 0.8 (pivot) and 0.6 (other), 0.6 - 0.75 * 0.8
    // = 0, so along is level with the face.
    Vec3::Normalize(along, *other - *pivot * (otherClimb / pivotClimb));
    if (along == Vec3::zero) return false;
    // Turned a quarter within the wheel's plane: towards the face.
    Vec3 down;
    Vec3::Normalize(down, *pivot - along * Vec3::Dot(*pivot, along));
    if (down == Vec3::zero) return false;
    // The sign so far depends on which way the pivot axis points; flipping it makes down run
    // against the face normal.
    if (Vec3::Dot(down, n) > 0.0f) down = -down;

    const Vec3 tyre = centre + down * rimRadius;
    // The present down serves both positions, so the previous depth reflects the centre's travel
    // and not the wheel's turning.
    const Vec3 previousTyre = previousCentre + down * rimRadius;
    // SphereAgainstFace multiplies this by the tyre radius again, so the allowance behind the face
    // is the rim radius: 0.3 / 0.05 = 6, and 6 * 0.05 = 0.3.
    const f32 behind = tyreRadius > 0.0f ? rimRadius / tyreRadius : 1.0f;
    if (!SphereAgainstFace(triangle, previousTyre, tyre, tyreRadius, behind, &hit->sphere, false)) return false;
    // Edges were not allowed, so the plane is the face's and the point is the tyre sphere's
    // deepest along its normal.
    hit->point = tyre - hit->sphere.plane.normal * tyreRadius;
    return true;
}

CollisionTriangle* CollisionTriangle::CopyOf(const CollisionTriangle* faces, i32 count) {
    auto* copy = static_cast<CollisionTriangle*>(Mem::Alloc(sizeof(CollisionTriangle) * size_t(count)));
    if (copy) std::memcpy(static_cast<void*>(copy), faces, sizeof(CollisionTriangle) * size_t(count));
    return copy;
}
