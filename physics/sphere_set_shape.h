// A set of spheres fixed to a body (kind 3). The spheres are given in body
// space; the shape keeps their world places at the current and at the
// previous placement, so that its box covers the whole motion of a sub-step
// and pair tests can sweep the spheres.
#pragma once

#include "core/maths/bbox.h"
#include "core/maths/matrix.h"
#include "core/maths/vec3.h"
#include "core/types.h"
#include "physics/shape.h"

class RigidBody;

struct Sphere {
    Vec3 centre;
    f32 radius = 0.0f;
};

class SphereSetShape : public Shape {
public:
    static constexpr u32 kStateSize = 96;

    SphereSetShape();
    ~SphereSetShape() override;

    // Arrays for count spheres (one of the same count is kept); the shape
    // owns its body-space array. Count 0 frees them. False when memory ran
    // out (the set is then empty).
    bool Allocate(i32 newCount);
    // Uses the caller's body-space array, which must outlive the shape and
    // is never freed by it.
    bool SetExternal(const Sphere* spheres, i32 newCount);
    // Allocate, then copy the spheres in.
    bool SetSpheres(const Sphere* spheres, i32 newCount);

    // Both placements become this one: no sweep from an old place.
    void Place(const Vec3& position, const Matrix33& orientation) override;
    // The current placement becomes the previous one; the box covers both.
    void UpdateBounds(const Vec3& position, const Matrix33& orientation) override;
    // Only the current placement changes; the box covers both.
    void SetPlacement(const Vec3& position, const Matrix33& orientation) override;
    // SetPlacement, but a set already placed there to the bit since its
    // spheres or arrays last changed keeps its world spheres as they are
    // (what SetPlacement would make again). Only for a set whose world
    // spheres nothing but its own methods write.
    void SetPlacementIfMoved(const Vec3& position, const Matrix33& orientation);
    // Moves the current world spheres and box.
    void Translate(const Vec3& offset) override;
    u32 StateSize() const { return kStateSize; }
    // 24 little-endian floats: current and previous position, current and
    // previous orientation.
    void SaveState(u8* record) const;
    // Restores both placements and the swept box. A record with a value
    // that is not finite is refused (false) and changes nothing.
    bool LoadState(const u8* record);

    RigidBody* body = nullptr;
    const Sphere* local = nullptr;
    Sphere* current = nullptr;
    Sphere* previous = nullptr;
    i32 count = 0;
    u32 ownsLocal = 0;
    BBox currentBounds;
    BBox previousBounds;
    Vec3 currentPosition;
    Vec3 previousPosition;
    Matrix33 currentOrientation = Matrix33::identity;
    Matrix33 previousOrientation = Matrix33::identity;

private:
    Sphere* ownedLocal_ = nullptr;
    // The current world spheres and box are what Transform made of the
    // body-space spheres at the current placement, as far as the set's own
    // methods know. Whoever rewrites the body-space spheres in place places
    // or updates the set afterwards, which transforms them anew.
    bool currentPlaced_ = false;

    void FreeWorldArrays();
    bool AllocateWorldArrays(i32 newCount);
    // World spheres into out at the placement; returns their box.
    BBox Transform(Sphere* out, const Vec3& position, const Matrix33& orientation) const;
    // The placement is the current one to the bit, and the current world
    // spheres were made from it.
    bool PlacedAt(const Vec3& position, const Matrix33& orientation) const;
};
