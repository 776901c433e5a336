/*
 * Keeps one contact record for each of the rider's bone-attached spheres and puts off the work of
 * filling them. The data's spheres are moved by their bones in UpdateBounds; during the collision
 * pass the Wait calls only queue meshes and bodies, beside one copy of the spheres shared by
 * everything queued. Asking for the records runs TestWaiting, which tests faces first, then
 * bodies, and keeps the deepest contact of each sphere. ClearContacts has to come before a pass
 * whose contacts should stand alone, since records otherwise carry over.
 */
#include "physics/rider_shape.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/files/le_bytes.h"
#include "core/files/stream.h"
#include "core/memory/memory_context.h"
#include "core/shell/log.h"
#include "core/tweak/tweak_kinds.h"
#include "physics/collision_triangle.h"
#include "physics/collision_world.h"
#include "physics/pair_tests.h"
#include "physics/sphere_face_hits.h"
#include "physics/tri_mesh_shape.h"

namespace rider_shape {

// The rider's grip and hardness as the settings carry them. The rider's
// contacts are records its own code reads (RiderContactRecord), with no
// friction or restitution of their own: nothing reads these two.
TweakFloat g_friction("rider/friction", 7.0f, 0.0f, 20.0f);
TweakFloat g_hardness("rider/hardness", 0.1f, 0.0f, 1.0f);

}  // namespace rider_shape

namespace AnimColl {

// All or nothing: one bad sphere empties the whole list. Bytes left over after the last sphere are
// ignored, and a count of 0 is good data with no spheres.
bool Parse(const u8* data, size_t size, i32 boneCount, std::vector<RiderSphere>* out) {
    out->clear();
    if (!data || size < 4) return false;
    const u32 count = LeBytes::LoadU32(data);
    // Dividing the room that is left, instead of multiplying the count, cannot overflow, and it
    // runs before reserve so a huge count asks for no memory. With 44 bytes, (44 - 4) / 20 = 2
    // spheres fit and a count of 3 is refused.
    if (count > (size - 4) / kSphereBytes) return false;
    out->reserve(count);
    for (u32 i = 0; i < count; ++i) {
        const u8* p = data + 4 + size_t(i) * kSphereBytes;
        RiderSphere s;
        s.x = LeBytes::LoadF32(p);
        s.y = LeBytes::LoadF32(p + 4);
        s.z = LeBytes::LoadF32(p + 8);
        s.radius = LeBytes::LoadF32(p + 12);
        s.bone = i32(LeBytes::LoadU32(p + 16));
        // Written as !(radius >= 0) so that a NaN radius fails too; a radius of 0 passes. The bone
        // check here is what lets UpdateBounds ask the pose for a bone without checking again.
        if (!std::isfinite(s.x) || !std::isfinite(s.y) || !std::isfinite(s.z) || !(s.radius >= 0.0f) ||
            !std::isfinite(s.radius) || s.bone < 0 || s.bone >= boneCount) {
            out->clear();
            return false;
        }
        out->push_back(s);
    }
    return true;
}

}  // namespace AnimColl

// The pose is only pointed at, so it must outlive the shape or at least its last update.
RiderShape::RiderShape(const RiderPose* owner) : owner_(owner), scratch_(2) { kind = kShapeRider; }

// With no owner the bone count is 0, so data holding a sphere is refused. A failure still runs to
// the end: Parse has left the list empty, and every array below then shrinks with it.
bool RiderShape::ReadBytes(const u8* data, size_t size) {
    const i32 bones = owner_ ? owner_->BoneCount() : 0;
    std::vector<RiderSphere> spheres;
    const bool ok = AnimColl::Parse(data, size, bones, &spheres);
    spheres_.assign(spheres.begin(), spheres.end());
    local_.assign(spheres_.size(), Sphere{});
    for (size_t i = 0; i < spheres_.size(); ++i) {
        local_[i].centre = Vec3(spheres_[i].x, spheres_[i].y, spheres_[i].z);
        local_[i].radius = spheres_[i].radius;
    }
    scratch_.assign(spheres_.size() + 2, Matrix43::identity);
    // One record a sphere, at the same index; Touch and TestWaiting rely on the two sizes
    // matching.
    records_.assign(spheres_.size(), RiderContactRecord{});
    contactCount = 0;
    // Done after local_ has its final size, because assign may move its storage and the base set
    // works on these very spheres.
    SetExternal(local_.empty() ? nullptr : local_.data(), i32(local_.size()));
    kind = kShapeRider;
    return ok;
}

bool RiderShape::Read(Stream* stream) {
    if (!stream) return ReadBytes(nullptr, 0);
    u32 size = 0;
    void* bytes = Stream::ReadAll(stream, true, &size);
    const bool ok = bytes && ReadBytes(static_cast<const u8*>(bytes), size);
    // ReadBytes has not run when the stream gave nothing, so it is called here to drop the spheres
    // of an earlier read.
    if (!bytes) ReadBytes(nullptr, 0);
    Mem::Free(bytes);
    stream->Close();
    if (!ok) Log::Printf("Physics: a rider's collision data is damaged; the rider has no collision spheres\n");
    return ok;
}

// The bones must move the centres before the base places the set. Each centre is computed from the
// data's own x, y, z and not from the last result, so errors do not build up from update to
// update.
void RiderShape::UpdateBounds(const Vec3& position, const Matrix33& orientation) {
    if (owner_) {
        for (size_t i = 0; i < spheres_.size(); ++i) {
            scratch_[i] = owner_->Bone(spheres_[i].bone);
            Vec3::Transform(local_[i].centre, Vec3(spheres_[i].x, spheres_[i].y, spheres_[i].z), scratch_[i]);
        }
    }
    SphereSetShape::UpdateBounds(position, orientation);
}

// Tests still waiting are dropped untested. Depth, normal and the rest keep old values, which are
// void while touching is 0; the next touch overwrites the whole record.
void RiderShape::ClearContacts() {
    waiting_.clear();
    waitingBodies_.clear();
    waitingOther_.clear();
    groups_.clear();
    contactCount = 0;
    for (RiderContactRecord& r : records_) {
        r.touching = 0;
        r.word = 0;
    }
}

// The count rises only on a sphere's first touch. On equal depth the earlier contact stays: depths
// 0.02, 0.05, 0.05 leave the second one, so the order of the calls matters.
void RiderShape::Touch(i32 sphere, const RiderContactRecord& record) {
    if (sphere < 0 || size_t(sphere) >= records_.size()) return;
    RiderContactRecord& r = records_[size_t(sphere)];
    if (r.touching && r.depth >= record.depth) return;
    if (!r.touching) ++contactCount;
    r = record;
    r.touching = 1;
}

namespace {

// The contact of a rider's sphere with a face of the track mesh.
RiderContactRecord TrackContact(const CollisionTriangle& triangle, const Sphere& sphere,
                                const CollisionTriangle::SphereHit& hit, TriMeshShape* mesh) {
    RiderContactRecord r;
    r.material = i32(triangle.Material());
    r.depth = hit.depth;
    r.normal = hit.plane.normal;
    // The sphere's own point farthest along the inward normal, not a point on the face: a centre
    // at height 1 with radius 0.3 over a level face gives height 0.7.
    r.point = sphere.centre - hit.plane.normal * sphere.radius;
    r.kind = kShapeTrackMesh;
    r.object = mesh;
    return r;
}

}  // namespace

namespace {

// Two spheres overlap only where their boxes do: a rider sphere whose box
// lies apart from the box of the other set's spheres (by more than a few
// millimetres, which no rounding reaches) meets none of them.
constexpr f32 kRiderBoxSlack = 0.005f;

// The rider's spheres against the other's: each touch (sphere index, the
// record) in order; returns how many.
template <typename Touch>
i32 SpheresAgainst(const Sphere* rider, i32 riderCount, const Sphere* other, i32 otherCount, i32 kind,
                   const void* object, bool atRest, Touch touch) {
    BBox otherBox;
    BBox::Empty(otherBox);
    for (i32 k = 0; k < otherCount; ++k) {
        BBox::ExtendBySphere(otherBox, other[k].centre, other[k].radius + kRiderBoxSlack);
    }
    i32 made = 0;
    for (i32 s = 0; s < riderCount; ++s) {
        const Sphere& a = rider[s];
        BBox own;
        BBox::Empty(own);
        BBox::ExtendBySphere(own, a.centre, a.radius);
        if (BBox::Apart(own, otherBox)) continue;
        for (i32 k = 0; k < otherCount; ++k) {
            const Sphere& b = other[k];
            const Vec3 d = a.centre - b.centre;
            const f32 reach = a.radius + b.radius;
            const f32 d2 = Vec3::Dot(d, d);
            // Squares are compared so that only real overlaps pay for the root; spheres that just
            // touch do not count. Radii 0.3 and 0.5 with centres 0.6 apart give 0.36 < 0.64 and a
            // depth of 0.2.
            if (d2 >= reach * reach) continue;
            const f32 length = std::sqrt(d2);
            RiderContactRecord r;
            r.material = atRest ? 0 : -1;
            r.depth = reach - length;
            // Centres that coincide give no direction and would divide by zero, so the contact
            // points straight up.
            r.normal = length > 1e-6f ? d * (1.0f / length) : Vec3(0, 1, 0);
            r.point = b.centre + r.normal * b.radius;
            r.word = atRest ? 0 : 1;
            r.kind = kind;
            r.object = object;
            touch(s, r);
            ++made;
        }
    }
    return made;
}

}  // namespace

// Only the first wait after the queues were emptied takes the copy; later waits of the pass share
// it. The groups count as waiting too, since WaitForBody can come before any spheres.
void RiderShape::SeeSpheres() {
    if (!waiting_.empty() || !waitingBodies_.empty() || !groups_.empty()) return;
    // Spheres that lag the pose stay as they are until the records are
    // read (within the rider's next update, before its pose moves on).
    seenLate_ = owner_ && !owner_->SpheresMade();
    if (seenLate_) return;
    // Copied, not pointed at: the next bounds update would overwrite these arrays before the
    // records are read.
    seenCurrent_.assign(current, current + count);
    seenPrevious_.assign(previous, previous + count);
    seenBounds_ = bounds;
}

// Only the pointer is kept, so the mesh must still exist when the records are read.
void RiderShape::WaitForRecords(TriMeshShape* mesh) {
    SeeSpheres();
    waiting_.push_back(mesh);
}

void RiderShape::WaitForSpheres(const SphereSetShape& other, i32 kind, const void* object, bool atRest) {
    SeeSpheres();
    const i32 index = i32(waitingBodies_.size());
    // A set joins the last group when that group's run ends at this index. After three sets,
    // WaitForBody opens {3, 0}; the next set has index 3 = 3 + 0 and makes the count 1, the one
    // after has 4 = 3 + 1.
    if (groups_.empty() || groups_.back().first + groups_.back().count != index) {
        BBox none;
        BBox::Empty(none);
        groups_.push_back({index, 0, nullptr, none});
    }
    ++groups_.back().count;
    // The run is stored as an offset, as a pointer would dangle once waitingOther_ grows.
    waitingBodies_.push_back({i32(waitingOther_.size()), other.count, kind, object, atRest});
    waitingOther_.insert(waitingOther_.end(), other.current, other.current + other.count);
}

// Opens an empty run for the sets that follow. The box is copied because the body may move before
// the test; its address is still needed then for the sweep key.
void RiderShape::WaitForBody(const Shape& body) {
    SeeSpheres();
    groups_.push_back({i32(waitingBodies_.size()), 0, &body, body.bounds});
}

// A single group without a body turns off both the box check and the sort, and all groups keep the
// order they came in.
void RiderShape::OrderGroups(const BBox& box) {
    order_.clear();
    bool everyBody = true;
    for (const WaitingGroup& g : groups_) everyBody = everyBody && g.body;
    for (i32 i = 0; i < i32(groups_.size()); ++i) {
        if (!everyBody || CollisionWorld::BoxesMeet(groups_[size_t(i)].bounds, box)) order_.push_back(i);
    }
    if (!everyBody || order_.size() < 2) return;
    // The sweep meets the bodies before the rider in its order first (the
    // nearest first), then those after it (the nearest first).
    const u64 own = CollisionWorld::SweepKey(this, box.max.x);
    std::vector<u64> keys(groups_.size());
    for (i32 i : order_) keys[size_t(i)] = CollisionWorld::SweepKey(groups_[size_t(i)].body, groups_[size_t(i)].bounds.max.x);
    // With an own key of 50, the keys 30, 60, 40, 70 come out as 40, 30, 60, 70: downwards from
    // the rider, then upwards.
    std::sort(order_.begin(), order_.end(), [&](i32 a, i32 b) {
        const u64 ka = keys[size_t(a)], kb = keys[size_t(b)];
        const bool aBefore = ka < own, bBefore = kb < own;
        if (aBefore != bBefore) return aBefore;
        return aBefore ? ka > kb : ka < kb;
    });
}

// Emptying the queues makes a second call return at once, so every reader may call this first.
void RiderShape::TestWaiting() {
    if (waiting_.empty() && waitingBodies_.empty()) return;
    // The spheres as the pass saw them, the faces' contacts gathered apart.
    struct {
        BBox bounds;
        i32 count;
        const Sphere* current;
        const Sphere* previous;
    } seen{seenBounds_, i32(seenCurrent_.size()), seenCurrent_.data(), seenPrevious_.data()};
    // No copy was kept in this case. The pose places the spheres now, and the view is filled again
    // afterwards to pick up the new box and arrays.
    if (seenLate_) {
        owner_->MakeSpheres();
        seen = {bounds, count, current, previous};
    }
    faces_.assign(records_.size(), RiderContactRecord{});
    for (TriMeshShape* mesh : waiting_) {
        ForEachSphereFaceHit(seen, *mesh, [&](const CollisionTriangle& triangle, i32 s,
                                              const CollisionTriangle::SphereHit& hit) {
            const RiderContactRecord r = TrackContact(triangle, seen.current[s], hit, mesh);
            RiderContactRecord& f = faces_[size_t(s)];
            if (!f.touching || f.depth < r.depth) {
                f = r;
                f.touching = 1;
            }
            return true;
        });
    }
    waiting_.clear();
    // The faces came first in the pass: a later contact replaced one only
    // when it was deeper.
    for (size_t i = 0; i < records_.size(); ++i) {
        const RiderContactRecord& f = faces_[i];
        if (!f.touching) continue;
        RiderContactRecord& r = records_[i];
        // On a tie the face wins, as it would have by coming first: a record of depth 0.03 gives
        // way to a face of 0.03 but not to one of 0.02.
        if (r.touching && r.depth > f.depth) continue;
        if (!r.touching) ++contactCount;
        r = f;
    }
    // Then the bodies, in the pass's order.
    OrderGroups(seen.bounds);
    for (const i32 g : order_) {
        const WaitingGroup& group = groups_[size_t(g)];
        for (i32 k = group.first; k < group.first + group.count; ++k) {
            const WaitingBody& body = waitingBodies_[size_t(k)];
            SpheresAgainst(seen.current, seen.count, waitingOther_.data() + body.first, body.count, body.kind,
                           body.object, body.atRest, [this](i32 s, const RiderContactRecord& r) { Touch(s, r); });
        }
    }
    // Cleared only after the loop, which reads the groups' runs and the spheres by index.
    waitingBodies_.clear();
    waitingOther_.clear();
    groups_.clear();
}

// Earlier waiting contacts go in first, so they keep their precedence on equal depth. The faces
// then meet the spheres as they are now, not the kept copy.
i32 RiderVsTrack(RiderShape* rider, TriMeshShape* mesh) {
    rider->TestWaiting();
    return ForEachSphereFaceHit(*rider, *mesh, [&](const CollisionTriangle& triangle, i32 s,
                                                   const CollisionTriangle::SphereHit& hit) {
        rider->Touch(s, TrackContact(triangle, rider->current[s], hit, mesh));
        return true;
    });
}

// Returns the number of overlapping pairs, which can exceed the number of records changed.
i32 RiderVsSpheres(RiderShape* rider, const SphereSetShape& other, i32 kind, const void* object, bool atRest) {
    rider->TestWaiting();
    return SpheresAgainst(rider->current, rider->count, other.current, other.count, kind, object, atRest,
                          [rider](i32 s, const RiderContactRecord& r) { rider->Touch(s, r); });
}

namespace {

// The pass's test waits until the rider reads its records.
i32 RiderTrack(Shape* first, Shape* second) {
    // The casts rest on the kinds under which the pair was installed. The result is 0 as no
    // contact has been made yet.
    static_cast<RiderShape*>(first)->WaitForRecords(static_cast<TriMeshShape*>(second));
    return 0;
}
i32 TrackRider(Shape* first, Shape* second) { return RiderTrack(second, first); }

// Both orders are set, because the sweep may hand over either shape first.
struct RiderPairInstaller {
    RiderPairInstaller() {
        PairTests::Set(kShapeRider, kShapeTrackMesh, &RiderTrack);
        PairTests::Set(kShapeTrackMesh, kShapeRider, &TrackRider);
    }
};
const RiderPairInstaller g_riderPairInstaller;

}  // namespace
