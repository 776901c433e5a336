// Keeping a camera's eye out of the scenery: the cameras that hang behind or
// around a bike pass their wanted eye through Avoid before they smooth and
// store it. The eye is pulled in front of any wall between the bike and the
// camera, kept a quarter metre above the ground, and a half-metre sphere
// around it is pushed out of the track's collision mesh.
//
// Avoid works on any collision mesh (the race's track, or a test's) through
// its box tree; AvoidBruteForce is the same work over every triangle in
// turn, which the benchmark compares with it.
#pragma once

#include "core/maths/vec3.h"
#include "core/types.h"

class TriMeshShape;
struct Camera;
struct CollisionTriangle;

namespace CameraCollision {

// "camera/coll/smoothing" (0.1..1): the share of the pivot-to-eye distance
// kept in front of a wall; the ray runs 1 / smoothing times as far as the eye.
f32 Smoothing();

// The nearest triangle that the segment from..to crosses and the fraction
// along it; null when none.
const CollisionTriangle* Raycast(const TriMeshShape& mesh, const Vec3& from, const Vec3& to, f32* fraction);
// Moves the sphere (centre, radius) out of the mesh once: every triangle it
// penetrates pushes it by depth along its normal. True when any did.
bool Cast(const TriMeshShape& mesh, Vec3& centre, f32 radius);

// The ground step on its own: a ray straight down from the point (5 units),
// or when it misses one from 5 above the point; the point at least 0.25
// above what either meets.
void KeepAboveGround(const TriMeshShape& mesh, Vec3& point);

// The eye point moved out of the mesh as seen from the pivot.
void Avoid(const TriMeshShape& mesh, const Vec3& pivot, Vec3& point);
void AvoidBruteForce(const TriMeshShape& mesh, const Vec3& pivot, Vec3& point);

// A camera's eye through the race's track mesh (Track::CollisionMesh):
// mode 0 pivots on the target bike (its position moved by
// "camera/offset/bikefront" along its forward axis and
// "camera/offset/bikeup" along its up axis), mode 1 on its rider. Nothing
// without a track mesh or a target. Unlike the track's own ray (the first
// triangle in tree order), the camera's rays take the nearest crossing, so
// that a nearer wall is never passed over for a farther one.
void Avoid(const Camera& camera, Vec3& point, i32 mode);

// What a camera log reports of an eye: the signed distance to the nearest
// wall face (a triangle standing more upright than 60 degrees) whose edges
// enclose the eye, within reach: negative behind the face, reach when no
// wall is that near; and the height above the first surface straight
// below within reach (reach when there is none).
f32 WallDistance(const TriMeshShape& mesh, const Vec3& point, f32 reach);
f32 HeightAboveGround(const TriMeshShape& mesh, const Vec3& point, f32 reach);

// The most passes the wall step and the push-out take.
constexpr i32 kWallPasses = 11;
constexpr i32 kCasts = 10;
constexpr f32 kGroundClearance = 0.25f;
constexpr f32 kSphereRadius = 0.5f;

}  // namespace CameraCollision
