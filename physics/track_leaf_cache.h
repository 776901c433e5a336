// The leaves of a track mesh that a moving box overlaps, answered from a
// list kept from an earlier query of a larger box while the box stays
// inside that larger box: the kept leaves that the box reaches are exactly
// those the mesh's own query answers, in the same order, since every leaf
// the box reaches lies under nodes that the box reaches too (where the
// tree's boxes nest; where they do not, and where the larger box's query
// filled its list, the mesh's own query answers). The larger box reaches
// ahead of the box's last move, so that a body keeps its list for several
// sub-steps.
#pragma once

#include "core/maths/bbox.h"
#include "core/types.h"
#include "physics/tri_mesh_shape.h"

class TrackLeafCache {
public:
    // The same leaves as mesh.Query(box), in the same order; hits points at
    // this cache's own array, valid until its next query.
    i32 Query(const TriMeshShape& mesh, const BBox& box, const BoxTreeNode* const*& hits);

    // How far the larger box reaches round the box, in metres, and how many
    // of the box's last moves ahead.
    static constexpr f32 kMargin = 0.3f;
    static constexpr f32 kMovesAhead = 6.0f;
    // A move longer than this on an axis is a jump, not a motion to follow.
    static constexpr f32 kLongestMove = 2.0f;

private:
    // The larger box about box, after a move of moved.
    static BBox Ahead(const BBox& box, const Vec3& moved);
    // Each kept leaf that box reaches, into hits_.
    i32 Filter(const BBox& box);

    const TriMeshShape* mesh_ = nullptr;
    u32 stamp_ = 0;
    bool kept_ = false;
    BBox keptBox_;
    BBox lastBox_;
    bool hasLast_ = false;
    i32 keptCount_ = 0;
    const BoxTreeNode* keptLeaves_[TriMeshShape::kMaxHits] = {};
    const BoxTreeNode* hits_[TriMeshShape::kMaxHits] = {};
};
