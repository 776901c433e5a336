// The bike's collision shape (kind 2): the frame's sphere set (the body's
// collision spheres) and one sphere per wheel that follows the wheel's
// suspension, so that the frame and the wheels collide separately. Its box
// is the union of the frame set's box and the wheel box, so the world's
// sweep sees one box; the pair tests (bike against track, bike against
// bike) read the parts.
#pragma once

#include "core/maths/bbox.h"
#include "core/maths/matrix.h"
#include "core/maths/vec3.h"
#include "core/memory/record_heap.h"
#include "core/types.h"
#include "physics/shape.h"
#include "physics/sphere_set_shape.h"
#include "physics/track_leaf_cache.h"

class BikeBody;

class BikeShape : public Shape, public RecordHeap::Allocated {
public:
    // 19 little-endian floats.
    static constexpr u32 kStateSize = 76;

    BikeShape();
    ~BikeShape() override = default;


    // The shape's body, and that of its three sphere sets.
    void SetBody(BikeBody* owner);
    // The frame's spheres ("bike/coll/": the first num_spheres, moved into
    // body space, whose origin is the centre of mass) and the half width
    // and length ("bike/data/coll/") from the parameter set.
    void SizeFromParams();

    // Both placements become this one: each wheel's previous centre equals
    // its current one, so the first sweep has no length.
    void Place(const Vec3& position, const Matrix33& orientation) override;
    // The current placement becomes the previous one; the box covers both.
    void UpdateBounds(const Vec3& position, const Matrix33& orientation) override;
    // Only the current wheel centres, the frame's current placement and the
    // box change.
    void SetPlacement(const Vec3& position, const Matrix33& orientation) override;
    void Translate(const Vec3& offset) override;
    // Each wheel set (its sphere made when missing, of the wheel's radius)
    // placed at its current centre.
    virtual void PlaceWheelSpheres();
    // Each wheel sphere swept from its previous to its current centre.
    virtual void UpdateWheelSpheres();
    virtual u32 StateSize() const { return kStateSize; }
    // The two current wheel centres, the orientation as a quaternion, the
    // box and the current position.
    virtual void SaveState(u8* record) const;
    // Places the shape at the body, then restores the record; a record with
    // a value that is not finite, or a quaternion far from unit length, is
    // refused (false) and changes nothing.
    virtual bool LoadState(const u8* record);

    // The wheel's centre in the world: the body's position + orientation *
    // (anchor + axis * suspension position).
    Vec3 WheelCentre(i32 wheel, const Vec3& position, const Matrix33& orientation) const;
    // Half the wheel's width plus the rest of its radius: the reach of the
    // wheel from its centre on every axis.
    f32 WheelExtent(i32 wheel) const;

    BikeBody* body = nullptr;
    SphereSetShape frame;
    Vec3 previousCentre[2];
    Vec3 currentCentre[2];
    Matrix33 previousOrientation = Matrix33::identity;
    Matrix33 currentOrientation = Matrix33::identity;
    BBox wheelBox;
    SphereSetShape wheelSets[2];  // front, back
    f32 halfWidth = 0.0f;
    f32 halfLength = 0.0f;
    Vec3 currentPosition;
    Vec3 previousPosition;
    // The track's leaves about the bike, kept between sub-steps.
    TrackLeafCache trackLeaves;

private:
    void BoundsFromParts();
};
