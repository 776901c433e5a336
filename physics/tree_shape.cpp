/*
 * Builds a box tree over a private copy of some faces and finds the leaves that a box reaches.
 * Build borrows the track mesh's builder, then copies its nodes in reverse order into an array of
 * its own, so the temporary mesh can go. Query walks that array from the root with an explicit
 * stack and answers through one list shared by all tree shapes.
 */
#include "physics/tree_shape.h"


#include "core/memory/memory_context.h"
#include "physics/tri_mesh_shape.h"

namespace tree_shape {

// A result lasts only until the next Query on any TreeShape, so use or copy it before then.
const QuadTreeNode* g_hits[TreeShape::kMaxHits];

}  // namespace tree_shape

TreeShape::TreeShape() : Shape(kShapeTree) {}

TreeShape::~TreeShape() { Release(); }

void TreeShape::Release() {
    Mem::Free(nodes);
    Mem::Free(triangles);
    nodes = nullptr;
    triangles = nullptr;
    nodeCount = triangleCount = 0;
    BBox::Empty(bounds);
}

bool TreeShape::Build(const CollisionTriangle* faces, i32 count, i32 leafSize) {
    Release();
    // No faces is a valid, empty tree and returns true; false means that building failed, and the
    // shape is then empty too.
    if (!faces || count <= 0) return true;
    triangles = CollisionTriangle::CopyOf(faces, count);
    if (!triangles) return false;
    triangleCount = count;
    // The track mesh's builder sorts the faces into their leaves and writes
    // the root first, each child's subtree after it; written backwards, the
    // children come before their parent.
    TriMeshShape built;
    if (!built.Build(triangles, count, leafSize) || built.nodeCount <= 0) {
        Release();
        return false;
    }
    const i32 n = built.nodeCount;
    nodes = static_cast<QuadTreeNode*>(Mem::Alloc(sizeof(QuadTreeNode) * size_t(n)));
    if (!nodes) {
        Release();
        return false;
    }
    for (i32 i = 0; i < n; ++i) {
        const QuadTreeNode& from = built.root[i];
        // With 5 nodes, the root at 0 lands at 4 and its child at 1 lands at 3.
        QuadTreeNode& to = nodes[n - 1 - i];
        to = from;
        for (i32 c = 0; c < QuadTreeNode::kChildren; ++c) {
            // The copied pointers still lead into the temporary mesh's nodes, so each is turned
            // into an index there and mirrored the same way.
            if (from.children[c]) to.children[c] = &nodes[n - 1 - i32(from.children[c] - built.root)];
        }
    }
    nodeCount = n;
    const QuadTreeNode* root = Root();
    if (root->HasChildren()) {
        for (const QuadTreeNode* child : root->children) {
            // Extends the empty box that Release left, so the result spans just the children's
            // boxes.
            if (child) BBox::Extend(bounds, child->bounds);
        }
    } else {
        bounds = root->bounds;
    }
    return true;
}

i32 TreeShape::Query(const BBox& box, const QuadTreeNode* const*& hits) const {
    i32 found = 0;
    const QuadTreeNode* stack[QuadTree::kMaxDepth * QuadTreeNode::kChildren + 1];
    i32 depth = 0;
    if (const QuadTreeNode* root = Root()) stack[depth++] = root;
    // The walk ends once the list is full, so a count of kMaxHits may mean that leaves were left
    // out.
    while (depth > 0 && found < kMaxHits) {
        const QuadTreeNode* node = stack[--depth];
        // A node out of reach drops its whole subtree.
        if (!TriMeshShape::Reaches(box, node->bounds)) continue;
        if (!node->HasChildren()) {
            tree_shape::g_hits[found++] = node;
            continue;
        }
        // Pushed last to first, so that the first child is walked first.
        for (i32 c = QuadTreeNode::kChildren - 1; c >= 0; --c) {
            if (node->children[c]) stack[depth++] = node->children[c];
        }
    }
    hits = tree_shape::g_hits;
    return found;
}
