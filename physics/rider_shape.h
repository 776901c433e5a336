// The rider's collision shape (kind 13): a set of spheres that follow the
// bones of the animated rider. Each sphere keeps the bone it follows and its
// centre in that bone's space; every bounds update moves the spheres'
// body-space centres by the bones' current matrices, then places the set.
//
// The ".animcoll" data: a 32-bit count n, then per sphere four floats (x, y,
// z, radius) and a 32-bit bone index, all little-endian. A count the data
// cannot hold, a bone the skeleton does not have, or a value that is not a
// finite number makes the file a read error.
#pragma once

#include <vector>

#include "core/maths/matrix.h"
#include "core/memory/record_heap.h"
#include "core/types.h"
#include "physics/sphere_set_shape.h"

class Stream;
class TriMeshShape;

// What the shape follows: the rider's pose, one 3x4 matrix per bone.
class RiderPose {
public:
    virtual ~RiderPose() = default;
    virtual i32 BoneCount() const = 0;
    virtual const Matrix43& Bone(i32 index) const = 0;
    // A pose may leave the shape's spheres behind it until they are read:
    // SpheresMade is then false until MakeSpheres has placed them (current
    // and previous, with their boxes) as a bounds update after every pose
    // would have left them.
    virtual bool SpheresMade() const { return true; }
    virtual void MakeSpheres() const {}
};

// One sphere of the data as read.
struct RiderSphere {
    f32 x = 0, y = 0, z = 0, radius = 0;
    i32 bone = 0;
};

namespace AnimColl {
constexpr u32 kSphereBytes = 20;
// The spheres of the data; false (and out emptied) when it is bad.
bool Parse(const u8* data, size_t size, i32 boneCount, std::vector<RiderSphere>* out);
}  // namespace AnimColl

// What one sphere touched in the last collision pass (its deepest contact):
// the touching byte, the touched surface (a SurfaceMaterial row; -1 for a
// body, which has none), how deep, the contact's normal (out of what was
// touched) and point, the contact word (non-zero for a body: the rider
// was hit by something that moves), the touched shape's kind and object.
// A body lying at rest hits nobody: the rider meets it as it meets a wall
// (material 0, word 0).
struct RiderContactRecord {
    u8 touching = 0;
    i32 material = 0;
    f32 depth = 0.0f;
    Vec3 normal;
    Vec3 point;
    u32 word = 0;
    i32 kind = 0;
    const void* object = nullptr;
};

class RiderShape : public SphereSetShape, public RecordHeap::Allocated {
public:
    explicit RiderShape(const RiderPose* owner);

    // Reads the rest of the stream as ".animcoll" data and closes it; false
    // (the shape left empty) on a read error.
    bool Read(Stream* stream);
    // The same from bytes already in memory.
    bool ReadBytes(const u8* data, size_t size);

    // The bones move the spheres, then the set is placed and swept.
    void UpdateBounds(const Vec3& position, const Matrix33& orientation) override;
    // The box the collision pass sees while the spheres lag the pose: one
    // that holds them now and before. What the pass meets with it is sorted
    // out when the records are read (see WaitForBody).
    void StandIn(const BBox& box) { bounds = box; }

    i32 ScratchCount() const { return i32(scratch_.size()); }
    const RecordHeap::Vector<RiderSphere>& Spheres() const { return spheres_; }

    // The contact records, one a sphere, and how many spheres touch (the
    // count is whole once Records has been asked for).
    RecordHeap::Vector<RiderContactRecord>& Records() {
        TestWaiting();
        return records_;
    }
    const RecordHeap::Vector<RiderContactRecord>& Records() const {
        const_cast<RiderShape*>(this)->TestWaiting();
        return records_;
    }
    i32 contactCount = 0;
    // The collision pass's tests wait until the records are read (only a
    // fallen rider reads them): the spheres are kept as the pass saw them,
    // and when they are tested the faces' contacts come first, then those
    // of the bodies' spheres in the pass's order, as the pass would have
    // made them. The track's mesh:
    void WaitForRecords(TriMeshShape* mesh);
    // Another body's spheres (kept as the pass saw them), as RiderVsSpheres
    // would test them.
    void WaitForSpheres(const SphereSetShape& other, i32 kind, const void* object, bool atRest = false);
    // The spheres that follow (until the next WaitForBody) are parts of
    // body, whose box the pass saw as it is now. The bodies' tests then run
    // as the pass would have made them had it seen the spheres' own box:
    // only those of bodies whose boxes meet it, in the sweep's order.
    // Spheres waiting without a body are tested as they came.
    void WaitForBody(const Shape& body);
    // Whatever waits is tested now (the records then hold the pass's
    // contacts so far).
    void TestWaiting();
    // Every record's touching byte and contact word cleared, the count 0.
    void ClearContacts();
    // Sphere i touches: kept when it is deeper than what the sphere touched
    // already in this pass.
    void Touch(i32 sphere, const RiderContactRecord& record);

private:
    // A body's spheres waiting: their run in waitingOther_.
    struct WaitingBody {
        i32 first;
        i32 count;
        i32 kind;
        const void* object;
        bool atRest;
    };
    // A body's run of waiting sphere sets (its parts) and the box the pass
    // saw; no body for sets that waited alone.
    struct WaitingGroup {
        i32 first;
        i32 count;
        const Shape* body;
        BBox bounds;
    };

    // Keeps the spheres and box as the pass sees them, unless something
    // waits already. Spheres that lag the pose are made only when tested.
    void SeeSpheres();
    // The waiting groups to test, in the pass's order for the spheres' box.
    void OrderGroups(const BBox& box);

    const RiderPose* owner_;
    // The meshes and bodies waiting in the pass's order, and the spheres
    // and box the pass saw.
    RecordHeap::Vector<TriMeshShape*> waiting_;
    RecordHeap::Vector<WaitingBody> waitingBodies_;
    RecordHeap::Vector<Sphere> waitingOther_;
    RecordHeap::Vector<WaitingGroup> groups_;
    RecordHeap::Vector<i32> order_;
    RecordHeap::Vector<Sphere> seenCurrent_, seenPrevious_;
    // The pass saw spheres that lagged the pose (none kept).
    bool seenLate_ = false;
    RecordHeap::Vector<RiderContactRecord> faces_;
    BBox seenBounds_;
    RecordHeap::Vector<RiderSphere> spheres_;
    RecordHeap::Vector<Sphere> local_;
    // Two more 48-byte records than there are spheres.
    RecordHeap::Vector<Matrix43> scratch_;
    RecordHeap::Vector<RiderContactRecord> records_;
};

class TriMeshShape;
class SphereSetShape;
// Both test at once, after whatever waits: the rider's spheres against the
// track's faces in the boxes they overlap: one record a sphere (its deepest
// face), the face's material, word 0.
i32 RiderVsTrack(RiderShape* rider, TriMeshShape* mesh);
// The rider's spheres against another object's spheres: records of kind
// kind (no surface, word 1; material 0, word 0 for an object at rest)
// pointing out of that object; nothing moves it.
i32 RiderVsSpheres(RiderShape* rider, const SphereSetShape& other, i32 kind, const void* object,
                   bool atRest = false);
