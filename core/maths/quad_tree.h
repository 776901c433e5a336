// The collision quad-tree's node and the helpers that walk it: the
// statistics walk, Flatten (nodes into records with children as indices,
// the form the ".collision" file stores) and Relocate (records back into
// linked nodes). The tree itself, its building and its queries belong to the
// physics library's track mesh.
#pragma once

#include "core/maths/bbox.h"
#include "core/types.h"

struct QuadTreeNode {
    static constexpr i32 kChildren = 4;

    QuadTreeNode* children[kChildren] = {};
    i32 first = -1;  // first triangle of a leaf; -1 for an inner node
    i32 count = 0;   // triangles of a leaf; 0 for an inner node
    BBox bounds;

    bool HasChildren() const { return children[0] || children[1] || children[2] || children[3]; }
};

// A node as the file stores it: the children as node indices.
struct QuadTreeRecord {
    static constexpr u32 kNone = 0xFFFFFFFFu;

    u32 children[QuadTreeNode::kChildren] = {kNone, kNone, kNone, kNone};
    i32 first = -1;
    i32 count = 0;
    BBox bounds;
};

namespace QuadTree {

// Deeper than this, no tree that Build makes can go (each level splits its
// triangles in four); Relocate refuses deeper ones.
constexpr i32 kMaxDepth = 64;

struct Statistics {
    i32 nodes = 0;
    i32 largestLeaf = 0;     // the most triangles in one node
    i32 deepest = 0;         // levels below the root (a lone root is 0)
    f32 smallestExtent = 9e30f;  // the smallest side of any node's box
};

// The figures of the last walk.
extern Statistics statistics;

// Walks the tree from root (null: an empty tree) and sets statistics.
void GatherStatistics(const QuadTreeNode* root);

// Copies the tree under root depth-first (a node, then each child's subtree
// in child order) into records, which must hold the node count; returns the
// number written. A tree built in that order keeps its node order. release,
// when given, is called on every node after it is copied.
i32 Flatten(const QuadTreeNode* root, QuadTreeRecord* records, void (*release)(const QuadTreeNode*) = nullptr);

// Turns count records into linked nodes (record i into nodes[i]; node 0 is
// the root). The records come from outside, so nothing is trusted: every
// child index must be below count and above its parent's index (which
// makes every walk end), no node may have two parents, no node may lie
// deeper than kMaxDepth, a node with triangles has no children, and every
// node's run of triangles lies within triangleCount. False when any of that
// fails (nodes is then unspecified).
bool Relocate(const QuadTreeRecord* records, i32 count, i32 triangleCount, QuadTreeNode* nodes);

}  // namespace QuadTree
