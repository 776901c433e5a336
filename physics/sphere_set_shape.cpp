/*
 * Keeps a body's spheres in world space at two placements, current and previous, with a box over
 * both. Allocate, SetSpheres or SetExternal first provides the body-space spheres and two world
 * arrays of the same count; Transform then fills a world array and returns its box. Place fills
 * both arrays, UpdateBounds swaps them before filling the current one, and SetPlacement refills
 * the current one alone. currentPlaced_ ties these together: whatever changes arrays or spheres
 * clears it, a placement sets it, and SetPlacementIfMoved skips the transform while it holds.
 */
#include "physics/sphere_set_shape.h"

#include <cmath>
#include <cstring>

#include <emmintrin.h>

#include "core/memory/memory_context.h"
#include "physics/state_record.h"

namespace {

// Each array carries its element count in a 16-byte header before it.
constexpr size_t kArrayHeader = 16;

// Returns a pointer just past the header, so 3 spheres take 16 + 48 = 64 bytes and the caller sees
// byte 16. Such a pointer may go only to DeleteSpheres, which steps back to the block's real
// start.
Sphere* NewSpheres(i32 count) {
    auto* block = static_cast<u8*>(Mem::Alloc(kArrayHeader + sizeof(Sphere) * size_t(count)));
    if (!block) return nullptr;
    *reinterpret_cast<i32*>(block) = count;
    return reinterpret_cast<Sphere*>(block + kArrayHeader);
}

// Valid only for arrays from NewSpheres: a caller's external array has no header to read.
i32 SpheresIn(const Sphere* spheres) {
    return spheres ? *reinterpret_cast<const i32*>(reinterpret_cast<const u8*>(spheres) - kArrayHeader) : 0;
}

void DeleteSpheres(Sphere* spheres) {
    if (spheres) Mem::Free(reinterpret_cast<u8*>(spheres) - kArrayHeader);
}

// Keeps an array of the right count, or replaces it.
bool Resize(Sphere*& spheres, i32 count) {
    if (spheres && SpheresIn(spheres) == count) return true;
    // The old array goes before the new one is requested, so on failure its contents are lost and
    // the pointer is null.
    DeleteSpheres(spheres);
    spheres = NewSpheres(count);
    return spheres != nullptr;
}

BBox Union(const BBox& a, const BBox& b) {
    BBox out = a;
    BBox::Extend(out, b);
    return out;
}

bool Finite(const f32* values, int n) {
    for (int i = 0; i < n; ++i) {
        if (!std::isfinite(values[i])) return false;
    }
    return true;
}

}  // namespace

// Empty boxes add nothing to a union, so a SetPlacement before any Place yields the current box
// alone.
SphereSetShape::SphereSetShape() : Shape(kShapeSphereSet) {
    BBox::Empty(currentBounds);
    BBox::Empty(previousBounds);
}

SphereSetShape::~SphereSetShape() { Allocate(0); }

void SphereSetShape::FreeWorldArrays() {
    currentPlaced_ = false;
    DeleteSpheres(current);
    DeleteSpheres(previous);
    current = previous = nullptr;
}

// All or nothing: if either array can't be had, both are freed. The count field is left to the
// caller, and arrays of the right size keep their old contents, which is why the flag is cleared
// even then.
bool SphereSetShape::AllocateWorldArrays(i32 newCount) {
    currentPlaced_ = false;
    if (Resize(current, newCount) && Resize(previous, newCount)) return true;
    FreeWorldArrays();
    return false;
}

bool SphereSetShape::Allocate(i32 newCount) {
    if (newCount <= 0) {
        FreeWorldArrays();
        DeleteSpheres(ownedLocal_);
        ownedLocal_ = nullptr;
        local = nullptr;
        count = 0;
        ownsLocal = 0;
        // A negative count empties the set as 0 does, but reports failure.
        return newCount == 0;
    }
    if (!Resize(ownedLocal_, newCount) || !AllocateWorldArrays(newCount)) {
        // Resize may already have freed the array that local points to, so the set is emptied
        // rather than left with its old count. The call goes no deeper, as 0 takes the branch
        // above.
        Allocate(0);
        return false;
    }
    local = ownedLocal_;
    currentPlaced_ = false;
    ownsLocal = 1;
    count = newCount;
    return true;
}

bool SphereSetShape::SetExternal(const Sphere* spheres, i32 newCount) {
    DeleteSpheres(ownedLocal_);
    ownedLocal_ = nullptr;
    ownsLocal = 0;
    if (!spheres || newCount <= 0 || !AllocateWorldArrays(newCount)) {
        Allocate(0);
        // Null with count 0 is a request for an empty set and succeeds. Null with another count,
        // spheres with a count of 0 or less, or a failed allocation also leave the set empty, but
        // return false.
        return !spheres && newCount == 0;
    }
    local = spheres;
    currentPlaced_ = false;
    count = newCount;
    return true;
}

// With count 0 nothing is read from spheres, so it may be null.
bool SphereSetShape::SetSpheres(const Sphere* spheres, i32 newCount) {
    if (!Allocate(newCount)) return false;
    for (i32 i = 0; i < newCount; ++i) ownedLocal_[i] = spheres[i];
    currentPlaced_ = false;
    return true;
}

bool SphereSetShape::PlacedAt(const Vec3& position, const Matrix33& orientation) const {
    // Compared as bits: equal floats of different bits (0 and -0) could
    // make different spheres.
    return currentPlaced_ && std::memcmp(&position, &currentPosition, sizeof(Vec3)) == 0 &&
           std::memcmp(&orientation, &currentOrientation, sizeof(Matrix33)) == 0;
}

BBox SphereSetShape::Transform(Sphere* out, const Vec3& position, const Matrix33& orientation) const {
    // Four lanes: x, y, z and the radius. Each lane does what Vec3::Rotate,
    // the sum and BBox::ExtendBySphere do in that order (the same products
    // and sums, and min and max choosing as std::min and std::max do); the
    // radius lane is carried through untouched.
    const f32(&m)[3][3] = orientation.m;
    const __m128 row0 = _mm_setr_ps(m[0][0], m[0][1], m[0][2], 0.0f);
    const __m128 row1 = _mm_setr_ps(m[1][0], m[1][1], m[1][2], 0.0f);
    const __m128 row2 = _mm_setr_ps(m[2][0], m[2][1], m[2][2], 0.0f);
    const __m128 place = _mm_setr_ps(position.x, position.y, position.z, 0.0f);
    // All bits set in the radius lane only: it selects the radius from the source sphere and the
    // other three lanes from the moved centre.
    const __m128 radiusLane = _mm_castsi128_ps(_mm_setr_epi32(0, 0, 0, -1));
    // Starting values are inside out, so the first sphere replaces them; with count 0 the returned
    // box stays inverted.
    __m128 low = _mm_set1_ps(9e30f), high = _mm_set1_ps(-9e30f);
    // The loop loads and stores a whole sphere as four floats, so a field added to Sphere would
    // break it.
    static_assert(sizeof(Sphere) == 4 * sizeof(f32));
    for (i32 i = 0; i < count; ++i) {
        const __m128 sphere = _mm_loadu_ps(&local[i].centre.x);
        const __m128 x = _mm_shuffle_ps(sphere, sphere, _MM_SHUFFLE(0, 0, 0, 0));
        const __m128 y = _mm_shuffle_ps(sphere, sphere, _MM_SHUFFLE(1, 1, 1, 1));
        const __m128 z = _mm_shuffle_ps(sphere, sphere, _MM_SHUFFLE(2, 2, 2, 2));
        const __m128 radius = _mm_shuffle_ps(sphere, sphere, _MM_SHUFFLE(3, 3, 3, 3));
        // The rows are scaled by x, y and z and summed, so the position acts as a row vector. The
        // grouping of the sums matters for bit-equal results.
        const __m128 turned = _mm_add_ps(_mm_add_ps(_mm_mul_ps(x, row0), _mm_mul_ps(y, row1)), _mm_mul_ps(z, row2));
        const __m128 centre = _mm_add_ps(turned, place);
        _mm_storeu_ps(&out[i].centre.x,
                      _mm_or_ps(_mm_andnot_ps(radiusLane, centre), _mm_and_ps(radiusLane, sphere)));
        // std::min(box, v) keeps box unless v < box: _mm_min_ps(v, box).
        low = _mm_min_ps(_mm_sub_ps(centre, radius), low);
        // A centre at x = 2 with radius 0.5 offers 1.5 to low and 2.5 to high. The fourth lane
        // gathers no useful value and is dropped on return.
        high = _mm_max_ps(_mm_add_ps(centre, radius), high);
    }
    alignas(16) f32 lows[4], highs[4];
    _mm_store_ps(lows, low);
    _mm_store_ps(highs, high);
    return BBox{Vec3(lows[0], lows[1], lows[2]), Vec3(highs[0], highs[1], highs[2])};
}

void SphereSetShape::Place(const Vec3& position, const Matrix33& orientation) {
    currentPosition = previousPosition = position;
    currentOrientation = previousOrientation = orientation;
    currentBounds = Transform(current, position, orientation);
    // The previous array gets its own copy, since the next UpdateBounds swaps the two and
    // overwrites this one.
    Transform(previous, position, orientation);
    previousBounds = currentBounds;
    bounds = currentBounds;
    currentPlaced_ = true;
}

void SphereSetShape::UpdateBounds(const Vec3& position, const Matrix33& orientation) {
    previousPosition = currentPosition;
    previousOrientation = currentOrientation;
    previousBounds = currentBounds;
    // Swapping pointers keeps the last world spheres without copying; the older array becomes the
    // target of Transform. The current array must already hold a placement, or the previous one
    // would be meaningless.
    Sphere* swap = previous;
    previous = current;
    current = swap;
    currentPosition = position;
    currentOrientation = orientation;
    currentBounds = Transform(current, position, orientation);
    // If x ran from 0 to 1 before and runs from 3 to 4 now, the box covers 0 to 4, including the
    // gap between.
    bounds = Union(previousBounds, currentBounds);
    currentPlaced_ = true;
}

void SphereSetShape::SetPlacement(const Vec3& position, const Matrix33& orientation) {
    currentPosition = position;
    currentOrientation = orientation;
    currentBounds = Transform(current, position, orientation);
    bounds = Union(previousBounds, currentBounds);
    currentPlaced_ = true;
}

void SphereSetShape::SetPlacementIfMoved(const Vec3& position, const Matrix33& orientation) {
    if (PlacedAt(position, orientation)) {
        // The union is still redone, because bounds may not match the two boxes, for example after
        // Place or a change made elsewhere.
        bounds = Union(previousBounds, currentBounds);
        return;
    }
    SetPlacement(position, orientation);
}

void SphereSetShape::Translate(const Vec3& offset) {
    // The spheres move but currentPosition does not, so they no longer match the stored placement.
    // Without this, SetPlacementIfMoved to that position would keep the shifted spheres.
    currentPlaced_ = false;
    for (i32 i = 0; i < count; ++i) current[i].centre = current[i].centre + offset;
    currentBounds.min = currentBounds.min + offset;
    currentBounds.max = currentBounds.max + offset;
    bounds = Union(currentBounds, previousBounds);
}

void SphereSetShape::SaveState(u8* record) const {
    PhysicsState::Writer w{record};
    w.V3(currentPosition);
    w.V3(previousPosition);
    w.M33(currentOrientation);
    w.M33(previousOrientation);
}

bool SphereSetShape::LoadState(const u8* record) {
    PhysicsState::Reader r{record};
    // Two positions of 3 floats and two matrices of 9 make 24, or 96 bytes. All are read and
    // checked before any member changes, then the reader goes back to the start.
    f32 values[24];
    for (f32& v : values) v = r.F32();
    if (!Finite(values, 24)) return false;
    r.at = record;
    const Vec3 position = r.V3(), previousPlace = r.V3();
    const Matrix33 orientation = r.M33(), previousTurn = r.M33();
    // The previous placement is made current first, then UpdateBounds shifts it into the previous
    // slot. The box SetPlacement forms with the stale previousBounds is replaced by that second
    // call.
    SetPlacement(previousPlace, previousTurn);
    UpdateBounds(position, orientation);
    return true;
}
