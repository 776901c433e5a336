// The track's collision mesh (shape kind 7): its triangles under a box tree
// with four children a node. Nodes sit in one array in build order: the
// root first, then each child's subtree in child order, so every child's
// index is above its parent's.
//
// The mesh answers: which leaves overlap a box (contacts), which triangles
// of them may touch a box, which leaves lie inside a set of planes, the
// first triangle a segment crosses (in tree order, not the nearest: dropping
// points onto the ground), the nearest triangle a segment crosses (walking
// the tree front to back: long rays), and the nearest crossing along a
// swept segment.
//
// Queries that answer leaves share one fixed array of 128 entries, valid
// until the next query; leaves past the 128th are dropped. The triangle
// query has its own array of 1024 entries, with the same rules.
#pragma once

#include "core/maths/bbox.h"
#include "core/maths/quad_tree.h"
#include "core/maths/quat.h"
#include "core/maths/vec3.h"
#include "core/types.h"
#include "physics/collision_triangle.h"
#include "physics/shape.h"
#include "physics/triangle_lanes.h"

using BoxTreeNode = QuadTreeNode;

class TriMeshShape : public Shape {
public:
    static constexpr i32 kMaxHits = 128;
    static constexpr i32 kMaxTriangleHits = 1024;
    // The slack of the box tests below, in metres: every figure of a test
    // that might reject is first worse than this, so that rounding never
    // rejects what the exact test would keep.
    static constexpr f32 kTestSlack = 0.005f;
    // A node's bounds and children, and its triangles' run.
    static constexpr u32 kNodeRecordSize = 48;

    TriMeshShape();
    ~TriMeshShape() override;

    // Builds the tree over count triangles, which are sorted in place and
    // must outlive the shape (with ownsTriangles the shape frees them, as
    // blocks of Mem::Alloc); leaves hold at most leafSize triangles (at
    // least 1). False when memory ran out (the shape is then empty).
    bool Build(CollisionTriangle* triangles, i32 count, i32 leafSize, bool ownsTriangles = false);
    // Takes a finished tree (root at nodes[0]) over the triangles; takes
    // ownership of both arrays when they came from Mem::Alloc and owns is
    // set. Bounds from the root.
    void SetFromFile(CollisionTriangle* triangles, i32 count, BoxTreeNode* nodes, i32 nodeCount, bool owns);

    // The leaves whose boxes overlap box (at most 128); hits points at the
    // shared array. A box touching a node only at the node's maximum face
    // does not reach it.
    i32 Query(const BBox& box, const BoxTreeNode* const*& hits) const;
    // The overlap test of Query: box against a node's box.
    static bool Reaches(const BBox& box, const BBox& node) {
        return box.min.x < node.max.x && box.max.x >= node.min.x && box.min.y < node.max.y &&
               box.max.y >= node.min.y && box.min.z < node.max.z && box.max.z >= node.min.z;
    }
    // The triangles (indices into triangles, in leaf order, at most 1024)
    // of the leaves that Query answers whose own boxes overlap box and that
    // MayTouch the box with a reach of 0; hits points at the shared array.
    i32 QueryTriangles(const BBox& box, const i32*& hits) const;
    // False when box lies wholly outside one of the triangle's edge planes
    // or wholly farther in front of its face than reach, each by more than
    // kTestSlack: then no point of the box lies over the triangle within
    // reach of its face. With behindToo, false also when the box lies wholly
    // behind the face by more than reach.
    static bool MayTouch(const CollisionTriangle& triangle, const BBox& box, f32 reach, bool behindToo);

    // The leaves not wholly in front of any of the planes (a node counts as
    // in front when its box centre lies farther than 0.86605 times its
    // largest extent on the positive side).
    i32 QueryPlanes(const Plane* planes, i32 planeCount, const BoxTreeNode* const*& hits) const;
    // The smallest crossing fraction of the segment start .. start + delta
    // over the triangles of the leaves its box overlaps; 9e30 when none.
    // triangle (may be null) receives the crossed triangle.
    f32 SweepFraction(const Vec3& start, const Vec3& delta, const CollisionTriangle** triangle) const;
    // The first triangle that the segment crosses, searching from node (the
    // root when null): a node is left when both ends lie beyond its box on
    // one side of any axis, or when the segment passes wide of it; its own
    // triangles are tried in order, then its children in order. fraction is
    // the returned triangle's.
    const CollisionTriangle* Raycast(const Vec3& from, const Vec3& to, f32* fraction,
                                     const BoxTreeNode* node = nullptr) const;
    // The triangle whose crossing lies nearest from (the smallest
    // fraction; of equal ones the first found): children are walked in the
    // order the segment enters their boxes, and a node entered beyond the
    // nearest crossing found so far is not walked. Null when none.
    const CollisionTriangle* RaycastNearest(const Vec3& from, const Vec3& to, f32* fraction) const;
    // The same search started from every node in array order; the first
    // triangle found.
    const CollisionTriangle* SegmentVsBoxes(const Vec3& from, const Vec3& to, f32* fraction) const;

    // Bit k set when triangle 4 * block + k lies in [first, end) and its
    // box overlaps box (faces touching counting): the triangles' boxes kept
    // four to a block by component when the shape took its triangles, or
    // the triangles themselves where that memory could not be had. The
    // block must hold a triangle of [first, end), a run of the triangles.
    u32 OverlapBits(i32 block, i32 first, i32 end, const TriangleLanes::BoxSpread& box) const {
        const i32 base = 4 * block;
        const i32 low = first > base ? first - base : 0, high = end - base < 4 ? end - base : 4;
        const u32 lanes = ((1u << high) - 1u) & ~((1u << low) - 1u);
        return (boxBlocks_ ? TriangleLanes::OverlapBits(boxBlocks_[block], box) : TriangleOverlapBits(base, box)) &
               lanes;
    }

    // The deepest level the last Build reached (the root is level 0).
    static i32 buildDepth;

    CollisionTriangle* triangles = nullptr;
    i32 triangleCount = 0;
    BoxTreeNode* root = nullptr;
    i32 nodeCount = 0;
    u32 ownsNodes = 0;
    // Changes whenever the shape takes other triangles or another tree (no
    // two trees of a run share one).
    u32 stamp = 0;
    // Every child's box lies inside its parent's (so a leaf that overlaps a
    // box has ancestors that all do), as checked when the tree was built or
    // taken.
    bool nestedBounds = true;

private:
    bool ownsTriangles_ = false;
    // The triangles' boxes, four to a block (the last block's spare lanes
    // empty); null without triangles or memory.
    TriangleLanes::BoxBlock* boxBlocks_ = nullptr;
    // Each node's children's boxes by lane (an absent child's lane reaches
    // nothing), in node order; null without nodes or memory.
    TriangleLanes::BoxBlock* childBlocks_ = nullptr;

    void Release();
    void MakeBoxBlocks();
    void MakeChildBlocks();
    // The triangle's box (empty past the last) into the block's lane.
    void BoxInto(i32 triangle, i32 lane, TriangleLanes::BoxBlock* block) const;
    // OverlapBits from the triangles, for the triangles from base on.
    u32 TriangleOverlapBits(i32 base, const TriangleLanes::BoxSpread& box) const;
};
