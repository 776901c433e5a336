#include "physics/track_leaf_cache.h"

#include <algorithm>
#include <cmath>

namespace track_leaf_cache {

bool Inside(const BBox& inner, const BBox& outer) {
    return inner.min.x >= outer.min.x && inner.min.y >= outer.min.y && inner.min.z >= outer.min.z &&
           inner.max.x <= outer.max.x && inner.max.y <= outer.max.y && inner.max.z <= outer.max.z;
}

// The reach on one axis: the margin on both sides, and the move ahead on
// its own side (nothing ahead for a jump or a figure that is not one).
void Reach(f32 move, f32* low, f32* high) {
    *low = TrackLeafCache::kMargin;
    *high = TrackLeafCache::kMargin;
    if (!(std::fabs(move) <= TrackLeafCache::kLongestMove)) return;
    const f32 ahead = move * TrackLeafCache::kMovesAhead;
    if (ahead > 0.0f) *high += ahead;
    if (ahead < 0.0f) *low -= ahead;
}

}  // namespace track_leaf_cache

BBox TrackLeafCache::Ahead(const BBox& box, const Vec3& moved) {
    Vec3 low, high;
    track_leaf_cache::Reach(moved.x, &low.x, &high.x);
    track_leaf_cache::Reach(moved.y, &low.y, &high.y);
    track_leaf_cache::Reach(moved.z, &low.z, &high.z);
    return BBox{box.min - low, box.max + high};
}

i32 TrackLeafCache::Filter(const BBox& box) {
    i32 found = 0;
    for (i32 i = 0; i < keptCount_; ++i) {
        if (TriMeshShape::Reaches(box, keptLeaves_[i]->bounds)) hits_[found++] = keptLeaves_[i];
    }
    return found;
}

i32 TrackLeafCache::Query(const TriMeshShape& mesh, const BBox& box, const BoxTreeNode* const*& hits) {
    const Vec3 moved = hasLast_ ? box.min - lastBox_.min : Vec3::zero;
    lastBox_ = box;
    hasLast_ = true;
    if (!mesh.nestedBounds) {
        kept_ = false;
        return mesh.Query(box, hits);
    }
    const bool fresh = kept_ && mesh_ == &mesh && stamp_ == mesh.stamp;
    if (!fresh || !track_leaf_cache::Inside(box, keptBox_)) {
        kept_ = false;
        const BBox wide = Ahead(box, moved);
        // A box of figures that are not numbers lies inside nothing.
        if (!track_leaf_cache::Inside(box, wide)) return mesh.Query(box, hits);
        const BoxTreeNode* const* leaves;
        const i32 count = mesh.Query(wide, leaves);
        // A full list may have dropped leaves.
        if (count >= TriMeshShape::kMaxHits) return mesh.Query(box, hits);
        std::copy(leaves, leaves + count, keptLeaves_);
        keptCount_ = count;
        keptBox_ = wide;
        mesh_ = &mesh;
        stamp_ = mesh.stamp;
        kept_ = true;
    }
    hits = hits_;
    return Filter(box);
}
