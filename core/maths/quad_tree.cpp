/*
 * Measures a quad-tree, turns it into an array of index-linked records, and turns such an array
 * back into linked nodes. The first two recurse from the root; Relocate makes one pass over the
 * array and checks each record before linking it. Flatten numbers a node before its descendants,
 * which is the order Relocate insists on. GatherStatistics leaves its figures in the shared
 * statistics object, replacing those of the previous walk.
 */
#include "core/maths/quad_tree.h"

#include <algorithm>
#include <vector>

namespace QuadTree {

Statistics statistics;

namespace {

void GatherNode(const QuadTreeNode* node, i32 level) {
    ++statistics.nodes;
    statistics.largestLeaf = std::max(statistics.largestLeaf, node->count);
    statistics.deepest = std::max(statistics.deepest, level);
    const Vec3 size = node->bounds.max - node->bounds.min;
    statistics.smallestExtent = std::min({statistics.smallestExtent, size.x, size.y, size.z});
    for (const QuadTreeNode* child : node->children) {
        if (child) GatherNode(child, level + 1);
    }
}

// Returns the first free index after the subtree, which becomes the next sibling's index. For a
// root at 0 with leaves in slots 0 and 2, slot 0 gets 1, that call returns 2, slot 2 gets 2 and
// the result is 3.
i32 FlattenNode(const QuadTreeNode* node, QuadTreeRecord* records, i32 at, void (*release)(const QuadTreeNode*)) {
    QuadTreeRecord& record = records[at];
    record.first = node->first;
    record.count = node->count;
    record.bounds = node->bounds;
    i32 next = at + 1;
    for (i32 c = 0; c < QuadTreeNode::kChildren; ++c) {
        if (!node->children[c]) {
            record.children[c] = QuadTreeRecord::kNone;
            continue;
        }
        record.children[c] = u32(next);
        next = FlattenNode(node->children[c], records, next, release);
    }
    // Comes after the loop because the loop still reads node->children, which a release that frees
    // the node would destroy.
    if (release) release(node);
    return next;
}

}  // namespace

void GatherStatistics(const QuadTreeNode* root) {
    statistics = Statistics();
    if (root) GatherNode(root, 0);
}

i32 Flatten(const QuadTreeNode* root, QuadTreeRecord* records, void (*release)(const QuadTreeNode*)) {
    return root ? FlattenNode(root, records, 0, release) : 0;
}

bool Relocate(const QuadTreeRecord* records, i32 count, i32 triangleCount, QuadTreeNode* nodes) {
    if (count < 0 || triangleCount < 0) return false;
    // A parent's index is below its children's, so one pass in index order
    // sees every parent before its children.
    std::vector<i32> depth(size_t(count), 0);
    std::vector<u8> hasParent(size_t(count), 0);
    for (i32 i = 0; i < count; ++i) {
        const QuadTreeRecord& record = records[i];
        QuadTreeNode& node = nodes[i];
        if (record.count < 0) return false;
        // The sum is formed in 64 bits, as first + count could overflow an i32.
        if (record.count > 0 &&
            (record.first < 0 || i64(record.first) + i64(record.count) > i64(triangleCount))) {
            return false;
        }
        node.first = record.first;
        node.count = record.count;
        node.bounds = record.bounds;
        for (i32 c = 0; c < QuadTreeNode::kChildren; ++c) {
            const u32 index = record.children[c];
            if (index == QuadTreeRecord::kNone) {
                node.children[c] = nullptr;
                continue;
            }
            if (record.count > 0 || index >= u32(count) || index <= u32(i) || hasParent[index]) return false;
            if (depth[i] + 1 > kMaxDepth) return false;
            hasParent[index] = 1;
            depth[index] = depth[i] + 1;
            node.children[c] = &nodes[index];
        }
    }
    return true;
}

}  // namespace QuadTree
