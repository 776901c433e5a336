#include "race/cameras/camera_collision.h"

#include <algorithm>
#include <cmath>

#include "core/tweak/tweak_kinds.h"
#include "physics/collision_triangle.h"
#include "physics/tri_mesh_shape.h"
#include "race/state/camera.h"
#include "race/cameras/camera_vars.h"
#include "racers/bike.h"
#include "racers/rider.h"
#include "track/track.h"

namespace CameraCollision {

namespace camera_collision {

TweakFloat smoothing("camera/coll/smoothing", 0.8f, 0.1f, 1.0f);

// How far the wall step moves the eye beyond the wall's plane, for a ray
// that meets the wall squarely.
constexpr f32 kWallMargin = 0.1f;
// The ground rays reach this far below the eye (and the second starts as
// far above it).
constexpr f32 kGroundReach = 5.0f;
// Two faces whose distances from a point differ by no more than this lie in
// one plane.
constexpr f32 kSamePlane = 1e-4f;

// The segment's parameter range 0..1 clipped to the box; false when it
// misses the box or enters it only beyond limit.
bool SegmentEntersBox(const BBox& box, const Vec3& from, const Vec3& delta, f32 limit) {
    f32 enter = 0.0f, leave = 1.0f;
    const f32 o[3] = {from.x, from.y, from.z};
    const f32 d[3] = {delta.x, delta.y, delta.z};
    const f32 lo[3] = {box.min.x, box.min.y, box.min.z};
    const f32 hi[3] = {box.max.x, box.max.y, box.max.z};
    for (i32 a = 0; a < 3; ++a) {
        if (std::fabs(d[a]) < 1e-12f) {
            if (o[a] < lo[a] || o[a] > hi[a]) return false;
            continue;
        }
        const f32 inv = 1.0f / d[a];
        f32 t0 = (lo[a] - o[a]) * inv, t1 = (hi[a] - o[a]) * inv;
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        if (enter > leave) return false;
    }
    return enter <= limit;
}

struct RayHit {
    const CollisionTriangle* triangle = nullptr;
    f32 fraction = 2.0f;
};

void TryTriangle(const CollisionTriangle& triangle, const Vec3& from, const Vec3& to, RayHit& best) {
    f32 t;
    if (CollisionTriangle::SegmentTest(triangle, from, to, &t) && t < best.fraction) {
        best.fraction = t;
        best.triangle = &triangle;
    }
}

void RaycastNode(const TriMeshShape& mesh, const BoxTreeNode* node, const Vec3& from, const Vec3& to,
                 const Vec3& delta, RayHit& best) {
    if (!SegmentEntersBox(node->bounds, from, delta, best.fraction)) return;
    for (i32 i = 0; i < node->count; ++i) TryTriangle(mesh.triangles[node->first + i], from, to, best);
    for (const BoxTreeNode* child : node->children) {
        if (child) RaycastNode(mesh, child, from, to, delta, best);
    }
}

bool Overlaps(const BBox& a, const BBox& b) {
    return a.min.x <= b.max.x && a.max.x >= b.min.x && a.min.y <= b.max.y && a.max.y >= b.min.y &&
           a.min.z <= b.max.z && a.max.z >= b.min.z;
}

// Every triangle of the leaves whose boxes overlap box, without the shared
// query's cap on leaves.
template <typename Fn>
void ForEachTriangleNear(const TriMeshShape& mesh, const BoxTreeNode* node, const BBox& box, Fn&& fn) {
    if (!Overlaps(box, node->bounds)) return;
    for (i32 i = 0; i < node->count; ++i) fn(mesh.triangles[node->first + i]);
    for (const BoxTreeNode* child : node->children) {
        if (child) ForEachTriangleNear(mesh, child, box, fn);
    }
}

// The nearest crossing over every triangle, in the mesh's order.
const CollisionTriangle* RaycastAll(const TriMeshShape& mesh, const Vec3& from, const Vec3& to, f32* fraction) {
    RayHit best;
    for (i32 i = 0; i < mesh.triangleCount; ++i) TryTriangle(mesh.triangles[i], from, to, best);
    if (best.triangle) *fraction = best.fraction;
    return best.triangle;
}

// The sphere's push-out from one triangle, added to sum.
bool Push(const CollisionTriangle& triangle, const Vec3& centre, f32 radius, Vec3& sum) {
    CollisionTriangle::SphereHit hit;
    if (!CollisionTriangle::SphereTest(triangle, centre, centre, radius, &hit, false)) return false;
    if (hit.depth <= 0.0f) return false;
    sum = sum + hit.plane.normal * hit.depth;
    return true;
}

bool CastAll(const TriMeshShape& mesh, Vec3& centre, f32 radius) {
    Vec3 sum;
    bool touched = false;
    for (i32 i = 0; i < mesh.triangleCount; ++i) touched |= Push(mesh.triangles[i], centre, radius, sum);
    centre = centre + sum;
    return touched;
}

using RaycastFn = const CollisionTriangle* (*)(const TriMeshShape&, const Vec3&, const Vec3&, f32*);
using CastFn = bool (*)(const TriMeshShape&, Vec3&, f32);

// Walls between the pivot and the eye: the eye onto the plane through the
// hit (scaled back by the smoothing share), parallel to the wall.
void PullInFrontOfWalls(const TriMeshShape& mesh, const Vec3& pivot, Vec3& point, RaycastFn raycast) {
    const f32 s = smoothing.Get();
    for (i32 pass = 0; pass < kWallPasses; ++pass) {
        const Vec3 d = point - pivot;
        const f32 length = Vec3::Length(d);
        if (length < 1e-5f) break;
        f32 f = 0.0f;
        const CollisionTriangle* hit = raycast(mesh, pivot, pivot + d * (1.0f / s), &f);
        if (!hit) break;
        const Vec3& n = hit->face.normal;
        const Vec3 x = d * (f - 1.0f);
        point = point + n * (Vec3::Dot(x, n) + kWallMargin * Vec3::Dot(d * (-1.0f / length), n));
    }
}

// The ground under the eye (or, when the eye is under it, above): at least
// a quarter metre below the eye.
void KeepAboveGround(const TriMeshShape& mesh, Vec3& point, RaycastFn raycast) {
    f32 g = 0.0f;
    Vec3 from = point;
    const Vec3 to = point - Vec3(0, kGroundReach, 0);
    if (!raycast(mesh, from, to, &g)) {
        from = point + Vec3(0, kGroundReach, 0);
        if (!raycast(mesh, from, to, &g)) return;
    }
    point.y = std::max(point.y, (1.0f - g) * from.y + g * to.y + kGroundClearance);
}

// The three steps with the given searches; the sphere about the eye is
// pushed out of what it still touches, at most kCasts times.
void AvoidWith(const TriMeshShape& mesh, const Vec3& pivot, Vec3& point, RaycastFn raycast, CastFn cast) {
    PullInFrontOfWalls(mesh, pivot, point, raycast);
    KeepAboveGround(mesh, point, raycast);
    for (i32 i = 0; i < kCasts; ++i) {
        if (!cast(mesh, point, kSphereRadius)) break;
    }
}

}  // namespace camera_collision

f32 Smoothing() { return camera_collision::smoothing.Get(); }

const CollisionTriangle* Raycast(const TriMeshShape& mesh, const Vec3& from, const Vec3& to, f32* fraction) {
    using namespace camera_collision;
    RayHit best;
    if (mesh.root) RaycastNode(mesh, mesh.root, from, to, to - from, best);
    if (best.triangle) *fraction = best.fraction;
    return best.triangle;
}

bool Cast(const TriMeshShape& mesh, Vec3& centre, f32 radius) {
    // The face test takes a centre up to the radius and the skin from a
    // face, behind it as well as in front: the leaves searched reach as far.
    BBox box;
    BBox::Empty(box);
    BBox::ExtendBySphere(box, centre, radius + CollisionTriangle::kSkin);
    Vec3 sum;
    bool touched = false;
    if (mesh.root) {
        camera_collision::ForEachTriangleNear(mesh, mesh.root, box, [&](const CollisionTriangle& t) {
            touched |= camera_collision::Push(t, centre, radius, sum);
        });
    }
    centre = centre + sum;
    return touched;
}

void KeepAboveGround(const TriMeshShape& mesh, Vec3& point) { camera_collision::KeepAboveGround(mesh, point, Raycast); }

void Avoid(const TriMeshShape& mesh, const Vec3& pivot, Vec3& point) {
    camera_collision::AvoidWith(mesh, pivot, point, Raycast, Cast);
}

void AvoidBruteForce(const TriMeshShape& mesh, const Vec3& pivot, Vec3& point) {
    camera_collision::AvoidWith(mesh, pivot, point, camera_collision::RaycastAll, camera_collision::CastAll);
}

f32 WallDistance(const TriMeshShape& mesh, const Vec3& point, f32 reach) {
    BBox box;
    BBox::Empty(box);
    BBox::ExtendBySphere(box, point, reach);
    f32 nearest = reach;
    if (!mesh.root) return nearest;
    camera_collision::ForEachTriangleNear(mesh, mesh.root, box, [&](const CollisionTriangle& t) {
        if (std::fabs(t.face.normal.y) > 0.5f) return;
        for (const Plane& edge : t.edges) {
            if (Vec3::Dot(edge.normal, point) + edge.d > 0.0f) return;
        }
        const f32 d = Vec3::Dot(t.face.normal, point) + t.face.d;
        // A wall built both ways has two faces in one plane: the eye is in
        // front of one of them, not inside the wall.
        const bool sameDistance = std::fabs(std::fabs(d) - std::fabs(nearest)) <= camera_collision::kSamePlane;
        if (sameDistance ? d > nearest : std::fabs(d) < std::fabs(nearest)) nearest = d;
    });
    return nearest;
}

f32 HeightAboveGround(const TriMeshShape& mesh, const Vec3& point, f32 reach) {
    f32 f = 0.0f;
    if (!Raycast(mesh, point, point - Vec3(0, reach, 0), &f)) return reach;
    return f * reach;
}

void Avoid(const Camera& camera, Vec3& point, i32 mode) {
    const Bike* bike = camera.target;
    const TriMeshShape* mesh = Track::CollisionMesh();
    if (!bike || !mesh) return;
    Vec3 pivot = bike->position + bike->forward * CameraVars::offsetBikeFront.Get() +
                 bike->up * CameraVars::offsetBikeUp.Get();
    if (mode == 1 && bike->rider) pivot = bike->rider->rootSmoothed;
    Avoid(*mesh, pivot, point);
}

}  // namespace CameraCollision
