// A convex shape (kind 9): a convex volume bounded by planes, fixed to a
// body, with a sphere set beside it that stands for the volume where a plane
// test cannot be made (against trees of faces, and against another convex
// shape's planes). The planes and the volume's corners are given in body
// space; like a sphere set, the shape keeps them at the current placement
// and its box covers the previous placement too, so that a sub-step's
// motion lies inside it.
//
// ConvexVsSphereSet is its pair test: each sphere against the planes.
#pragma once

#include "core/maths/bbox.h"
#include "core/maths/matrix.h"
#include "core/maths/quat.h"
#include "core/maths/vec3.h"
#include "core/types.h"
#include "physics/shape.h"
#include "physics/sphere_set_shape.h"

class RigidBody;

class ConvexShape : public Shape {
public:
    static constexpr i32 kMaxPlanes = 16;
    static constexpr i32 kMaxCorners = 32;

    ConvexShape();

    // The volume inside every plane (unit normals pointing out) with its
    // corners, both in body space. False (and nothing changed) for counts
    // outside 1..kMaxPlanes and 0..kMaxCorners.
    bool SetVolume(const Plane* planes, i32 planeCount, const Vec3* corners, i32 cornerCount);
    // A box of half sizes half about the body's origin (six planes, eight
    // corners), with a sphere of radius at each corner beside it.
    bool SetBox(const Vec3& half, f32 radius);
    // The body the shape and its spheres follow (null: a fixed volume).
    void SetBody(RigidBody* owner);

    void Place(const Vec3& position, const Matrix33& orientation) override;
    void UpdateBounds(const Vec3& position, const Matrix33& orientation) override;
    void SetPlacement(const Vec3& position, const Matrix33& orientation) override;
    void Translate(const Vec3& offset) override;

    RigidBody* body = nullptr;
    Plane localPlanes[kMaxPlanes];
    Plane planes[kMaxPlanes];  // at the current placement
    i32 planeCount = 0;
    Vec3 localCorners[kMaxCorners];
    i32 cornerCount = 0;
    BBox currentBounds;   // the corners' box at the current placement
    BBox previousBounds;  // and at the previous one
    SphereSetShape spheres;

private:
    // The planes and the corners' box at the placement.
    void PlaceVolume(const Vec3& position, const Matrix33& orientation);
    // The corners' boxes and the spheres' box together.
    void JoinBounds();
};

// Each sphere of set against the planes: the plane farthest from the
// sphere's centre holds it unless some plane lies farther from the centre
// than the radius (the sphere is clear of the volume). A contact for the
// set's body, with the convex shape's body as the other: the point on the
// sphere nearest the volume, that plane as normal and contact plane, depth
// and second depth the radius less the distance, no friction and the larger
// of the two bodies' restitutions. A set without a body makes none. Returns
// the contacts made.
i32 ConvexVsSphereSet(const ConvexShape& convex, SphereSetShape* set);
