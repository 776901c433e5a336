/*
 * Builds a four-way box tree over an array of triangles and answers box, plane and segment
 * searches with it. Build sorts the triangles in place so that each leaf is one run of the array,
 * while SetFromFile takes nodes that already describe such runs; both then copy boxes into
 * four-lane blocks, so a later change to a node or triangle box would leave those copies stale.
 * Searches descend from the root and drop a subtree as soon as its box fails the test. Leaf and
 * triangle results land in arrays shared by every shape, so a caller must finish with one answer
 * before asking for another.
 */
#include "physics/tri_mesh_shape.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "core/memory/memory_context.h"

// Build sets this to 0 and Builder::Node raises it, so it describes the last tree built by any
// shape; SetFromFile leaves it alone.
i32 TriMeshShape::buildDepth = 0;

namespace tri_mesh_shape {

// Incremented before use by the constructor and by Release, so 0 is not handed out until the
// counter wraps.
u32 g_lastStamp = 0;

// Shared faces count as inside, which matters because a parent's box is the union of its
// children's and so touches them.
bool Inside(const BBox& inner, const BBox& outer) {
    return inner.min.x >= outer.min.x && inner.min.y >= outer.min.y && inner.min.z >= outer.min.z &&
           inner.max.x <= outer.max.x && inner.max.y <= outer.max.y && inner.max.z <= outer.max.z;
}

// Whether every child's box lies inside its parent's, axis by axis (then
// a box that overlaps the child overlaps the parent, even where the
// child's box is empty).
bool Nested(const BoxTreeNode* nodes, i32 count) {
    for (i32 i = 0; i < count; ++i) {
        for (const BoxTreeNode* child : nodes[i].children) {
            if (child && !Inside(child->bounds, nodes[i].bounds)) return false;
        }
    }
    // A count of 0 also ends here, so a shape without nodes counts as nested.
    return true;
}

// The leaves of the last query, and the triangles of the last triangle
// query.
const BoxTreeNode* g_hits[TriMeshShape::kMaxHits];
i32 g_triangleHits[TriMeshShape::kMaxTriangleHits];

// Any axis other than 0 or 1 reads z.
f32 Axis(const Vec3& v, i32 axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

// x unless y is longer; z when it is longer than both.
i32 LongestAxis(const BBox& box) {
    const Vec3 size = box.max - box.min;
    i32 axis = size.y > size.x ? 1 : 0;
    if (size.z > size.x && size.z > size.y) axis = 2;
    return axis;
}

// Unites the triangles' stored boxes, not their corners; a count of 0 returns the box as
// BBox::Empty left it.
BBox BoundsOf(const CollisionTriangle* triangles, i32 count) {
    BBox box;
    BBox::Empty(box);
    for (i32 i = 0; i < count; ++i) BBox::Extend(box, triangles[i].bounds);
    return box;
}

// Shell sort (gaps 1, 4, 13, 40, ...) by the box centre on the axis.
void SortAlong(CollisionTriangle* triangles, i32 count, i32 axis) {
    // The gap grows until it passes a ninth of the count: for 100 triangles it goes 1, 4, 13 and
    // stops since 13 > 11. Integer division by 3 then walks it back through 4 and 1 to 0, which
    // ends the sort.
    i32 gap = 1;
    while (gap <= count / 9) gap = 3 * gap + 1;
    // Min plus max is twice the centre; the factor does not change the order, so it is not halved.
    auto key = [axis](const CollisionTriangle& t) { return Axis(t.bounds.min, axis) + Axis(t.bounds.max, axis); };
    for (; gap > 0; gap /= 3) {
        for (i32 i = gap; i < count; ++i) {
            // Copied out because the shifting below overwrites its slot. An equal key stops the
            // shifting, so ties are not moved past each other within a pass.
            const CollisionTriangle moving = triangles[i];
            const f32 k = key(moving);
            i32 j = i;
            for (; j >= gap && key(triangles[j - gap]) > k; j -= gap) triangles[j] = triangles[j - gap];
            triangles[j] = moving;
        }
    }
}

struct Split {
    i32 sizes[4];
};

// The four sizes add up to n, and the first two add up to n / 2, the boundary at which
// Builder::Node sorts its halves. 7 gives 1, 2, 2, 2; 2 gives 0, 1, 0, 1, so small runs can
// produce empty leaves.
Split SplitSizes(i32 n) {
    const i32 a = n / 2, b = n - a;
    return {{a / 2, a - a / 2, b / 2, b - b / 2}};
}

// Must split exactly as Builder::Node does, because the node array is sized from this count and
// Node takes slots without a check. 20 triangles in leaves of 4 split into four runs of 5, each of
// which splits again: 1 + 4 * 5 = 21 nodes. A count of 0 still gives one node.
i64 CountNodes(i32 n, i32 leafSize) {
    if (n <= leafSize) return 1;
    i64 total = 1;
    for (i32 size : SplitSizes(n).sizes) total += CountNodes(size, leafSize);
    return total;
}

struct Builder {
    CollisionTriangle* triangles;
    BoxTreeNode* nodes;
    // The next unused slot of nodes; it must start at 0 for the root to be the first node.
    i32 next;
    i32 leafSize;

    // Takes its slot before recursing, which puts a parent ahead of its whole subtree. first is an
    // index into the full triangle array, not into the parent's run.
    BoxTreeNode* Node(i32 first, i32 n, i32 level) {
        TriMeshShape::buildDepth = std::max(TriMeshShape::buildDepth, level);
        BoxTreeNode* node = &nodes[next++];
        *node = BoxTreeNode();
        // Taken before the sorts below, and still right after them: they reorder the run but leave
        // the same triangles in it.
        node->bounds = BoundsOf(triangles + first, n);
        if (n <= leafSize) {
            node->first = first;
            node->count = n;
            return node;
        }
        // Halves along the node's longest axis, then each half along its own.
        CollisionTriangle* run = triangles + first;
        // This sort decides which triangles go to which half; the next two only reorder within a
        // half. All three must precede the recursion, since the children are defined purely by
        // position in the run.
        SortAlong(run, n, LongestAxis(node->bounds));
        const i32 half = n / 2;
        SortAlong(run, half, LongestAxis(BoundsOf(run, half)));
        SortAlong(run + half, n - half, LongestAxis(BoundsOf(run + half, n - half)));
        const Split split = SplitSizes(n);
        i32 at = first;
        for (i32 c = 0; c < 4; ++c) {
            node->children[c] = Node(at, split.sizes[c], level + 1);
            at += split.sizes[c];
        }
        return node;
    }
};

bool Overlaps(const BBox& query, const BBox& node) { return TriMeshShape::Reaches(query, node); }

// The slower walk for when the child blocks could not be allocated. It visits children in the same
// order as QueryBlocks, so both give the same leaves in the same order.
void QueryNode(const BoxTreeNode* node, const BBox& box, i32& found) {
    if (found >= TriMeshShape::kMaxHits || !Overlaps(box, node->bounds)) return;
    if (!node->HasChildren()) {
        g_hits[found++] = node;
        return;
    }
    for (const BoxTreeNode* child : node->children) {
        if (child) QueryNode(child, box, found);
    }
}

// QueryNode for a node already reached that has children, its children's
// boxes tested four at a time from their block.
void QueryBlocks(const BoxTreeNode* root, const TriangleLanes::BoxBlock* blocks, const BoxTreeNode* node,
                 const TriangleLanes::BoxSpread& box, i32& found) {
    // node - root picks the node's block, so node must belong to root's array. Clearing the lowest
    // set bit each turn visits children in order: bits 1010 give child 1, then child 3. An absent
    // child's lane never sets its bit, so the child needs no null test.
    for (u32 bits = TriangleLanes::ReachBits(blocks[node - root], box); bits != 0; bits &= bits - 1u) {
        if (found >= TriMeshShape::kMaxHits) return;
        const BoxTreeNode* child = node->children[std::countr_zero(bits)];
        if (!child->HasChildren()) {
            g_hits[found++] = child;
        } else {
            QueryBlocks(root, blocks, child, box, found);
        }
    }
}

bool InFrontOfAny(const BBox& box, const Plane* planes, i32 planeCount) {
    const Vec3 centre = (box.min + box.max) * 0.5f;
    const Vec3 size = box.max - box.min;
    // 0.86605 is just above half the square root of 3, so reach covers half the diagonal of a cube
    // as wide as the box's largest extent. A 2 by 4 by 1 box gets 3.46 against a true half
    // diagonal of 2.29: with unit normals the test may keep a node that is wholly in front, but
    // does not drop one that crosses the plane.
    const f32 reach = 0.86605f * std::max({size.x, size.y, size.z});
    for (i32 p = 0; p < planeCount; ++p) {
        if (Vec3::Dot(planes[p].normal, centre) + planes[p].d > reach) return true;
    }
    return false;
}

void QueryPlanesNode(const BoxTreeNode* node, const Plane* planes, i32 planeCount, i32& found) {
    // One plane is enough to drop the whole subtree; with no planes every leaf is kept, up to the
    // limit.
    if (found >= TriMeshShape::kMaxHits || InFrontOfAny(node->bounds, planes, planeCount)) return;
    if (!node->HasChildren()) {
        g_hits[found++] = node;
        return;
    }
    for (const BoxTreeNode* child : node->children) {
        if (child) QueryPlanesNode(child, planes, planeCount, found);
    }
}

// Both ends beyond the box on the same side of one axis.
bool SegmentMisses(const BBox& box, const Vec3& a, const Vec3& b) {
    // Strict comparisons, so an end lying on a face is not beyond it. False does not prove a
    // crossing: a slanted segment can still pass a corner, which SegmentEnters settles.
    return (a.x < box.min.x && b.x < box.min.x) || (a.x > box.max.x && b.x > box.max.x) ||
           (a.y < box.min.y && b.y < box.min.y) || (a.y > box.max.y && b.y > box.max.y) ||
           (a.z < box.min.z && b.z < box.min.z) || (a.z > box.max.z && b.z > box.max.z);
}

// A segment with what the box tests need of it once.
struct Segment {
    Vec3 from, to, delta, inverse;
    bool flat[3];  // no extent along the axis

    Segment(const Vec3& a, const Vec3& b) : from(a), to(b), delta(b - a) {
        for (i32 axis = 0; axis < 3; ++axis) {
            const f32 d = Axis(delta, axis);
            // Keeps the division below away from zero and its result within 1e20; Slab does not
            // use the inverse of a flat axis.
            flat[axis] = std::fabs(d) < 1e-20f;
            const f32 inv = flat[axis] ? 0.0f : 1.0f / d;
            (axis == 0 ? inverse.x : axis == 1 ? inverse.y : inverse.z) = inv;
        }
    }
};

// One axis of the slab test: narrows [enterAt, leaveAt] to where the
// segment lies between low and high; false when nothing is left.
inline bool Slab(f32 low, f32 high, f32 start, f32 inv, bool flat, f32& enterAt, f32& leaveAt) {
    low -= TriMeshShape::kTestSlack;
    high += TriMeshShape::kTestSlack;
    // The segment keeps one coordinate along a flat axis, so it is between the faces for its whole
    // length or not at all, and the interval stays as it was.
    if (flat) return start >= low && start <= high;
    f32 t0 = (low - start) * inv, t1 = (high - start) * inv;
    // Running towards lower values, the segment meets the high face first. From 10 to 0 with faces
    // at 2 and 4 (slack aside), the low face gives 0.8 and the high one 0.6; swapped, it enters at
    // 0.6 and leaves at 0.8.
    if (inv < 0.0f) std::swap(t0, t1);
    enterAt = std::max(enterAt, t0);
    leaveAt = std::min(leaveAt, t1);
    return enterAt <= leaveAt;
}

// Whether the segment passes through the box grown by the slack; enter is
// the fraction where it comes in (0 when it starts inside).
inline bool SegmentEnters(const BBox& box, const Segment& s, f32* enter) {
    // Starting from 0 to 1 confines the test to the segment itself rather than its endless line.
    // The interval carries over from axis to axis, so all three must share a common part.
    f32 enterAt = 0.0f, leaveAt = 1.0f;
    if (!Slab(box.min.x, box.max.x, s.from.x, s.inverse.x, s.flat[0], enterAt, leaveAt) ||
        !Slab(box.min.y, box.max.y, s.from.y, s.inverse.y, s.flat[1], enterAt, leaveAt) ||
        !Slab(box.min.z, box.max.z, s.from.z, s.inverse.z, s.flat[2], enterAt, leaveAt)) {
        // enter is left unwritten here; callers may read it only after true.
        return false;
    }
    *enter = enterAt;
    return true;
}

const CollisionTriangle* RaycastNode(const CollisionTriangle* triangles, const BoxTreeNode* node, const Segment& s,
                                     f32* fraction) {
    const Vec3& from = s.from;
    const Vec3& to = s.to;
    f32 enter;
    // The plain comparisons come first and spare most distant nodes the slab arithmetic.
    if (SegmentMisses(node->bounds, from, to) || !SegmentEnters(node->bounds, s, &enter)) return nullptr;
    for (i32 i = 0; i < node->count; ++i) {
        const CollisionTriangle& triangle = triangles[node->first + i];
        // Returns at once, so a nearer triangle later in the tree is not looked for; fraction
        // belongs to this one.
        if (CollisionTriangle::SegmentTest(triangle, from, to, fraction)) return &triangle;
    }
    for (const BoxTreeNode* child : node->children) {
        if (!child) continue;
        if (const CollisionTriangle* hit = RaycastNode(triangles, child, s, fraction)) return hit;
    }
    return nullptr;
}

// The nearest crossing under node (whose box the segment enters), below
// *best; the children in the order the segment enters them.
void NearestNode(const CollisionTriangle* triangles, const BoxTreeNode* node, const Segment& s, f32* best,
                 const CollisionTriangle** found) {
    // The node's own triangles go first, so that a crossing here already lowers *best before the
    // children are weighed.
    for (i32 i = 0; i < node->count; ++i) {
        const CollisionTriangle& triangle = triangles[node->first + i];
        f32 t;
        if (CollisionTriangle::SegmentTest(triangle, s.from, s.to, &t) && t < *best) {
            *best = t;
            *found = &triangle;
        }
    }
    const BoxTreeNode* order[QuadTreeNode::kChildren];
    f32 enters[QuadTreeNode::kChildren];
    i32 n = 0;
    for (const BoxTreeNode* child : node->children) {
        f32 enter;
        if (!child || !SegmentEnters(child->bounds, s, &enter) || enter > *best) continue;
        // Insertion into the sorted list. Children entered at 0.5, 0.2 and 0.5 end up as second,
        // first, third: equal entries keep child order.
        i32 at = n++;
        for (; at > 0 && enters[at - 1] > enter; --at) {
            order[at] = order[at - 1];
            enters[at] = enters[at - 1];
        }
        order[at] = child;
        enters[at] = enter;
    }
    for (i32 i = 0; i < n; ++i) {
        // Tested again because a sibling walked in this loop may have lowered *best. With entries
        // at 0.2 and 0.6, a crossing found at 0.4 in the first skips the second.
        if (enters[i] <= *best) NearestNode(triangles, order[i], s, best, found);
    }
}

// The box's reach along a normal from its centre.
f32 Spread(const Vec3& normal, const Vec3& half) {
    // The absolute values pick the corner farthest along the normal without trying all eight:
    // normal (0.6, 0.8, 0) and half extents (1, 2, 5) give 0.6 + 1.6 = 2.2.
    return std::fabs(normal.x) * half.x + std::fabs(normal.y) * half.y + std::fabs(normal.z) * half.z;
}

}  // namespace tri_mesh_shape

TriMeshShape::TriMeshShape() : Shape(kShapeTrackMesh) { stamp = ++tri_mesh_shape::g_lastStamp; }

TriMeshShape::~TriMeshShape() { Release(); }

void TriMeshShape::Release() {
    Mem::Free(boxBlocks_);
    boxBlocks_ = nullptr;
    Mem::Free(childBlocks_);
    childBlocks_ = nullptr;
    // The ownership flags must be read before they are cleared below; arrays the shape does not
    // own are only forgotten.
    if (ownsNodes) Mem::Free(root);
    if (ownsTriangles_) Mem::Free(triangles);
    triangles = nullptr;
    root = nullptr;
    triangleCount = nodeCount = 0;
    ownsNodes = 0;
    ownsTriangles_ = false;
    BBox::Empty(bounds);
    // Build and SetFromFile both begin with Release, so this is where their new stamp comes from;
    // a Build that fails changes the stamp too.
    stamp = ++tri_mesh_shape::g_lastStamp;
    nestedBounds = true;
}

bool TriMeshShape::Build(CollisionTriangle* newTriangles, i32 count, i32 leafSize, bool ownsTriangles) {
    // Frees what the shape held, so newTriangles must not be an array it already owns.
    Release();
    // A leaf size of 0 would split one triangle into an empty part and
    // itself, for ever.
    leafSize = std::max(leafSize, 1);
    count = std::max(count, 0);
    const i64 nodes = tri_mesh_shape::CountNodes(count, leafSize);
    auto* array = static_cast<BoxTreeNode*>(Mem::Alloc(sizeof(BoxTreeNode) * size_t(nodes)));
    // Ownership has not been taken and nothing has been sorted yet, so on failure the triangles
    // remain the caller's, untouched.
    if (!array) return false;
    buildDepth = 0;
    tri_mesh_shape::Builder builder{newTriangles, array, 0, leafSize};
    builder.Node(0, count, 0);
    triangles = newTriangles;
    triangleCount = count;
    root = array;
    nodeCount = i32(nodes);
    ownsNodes = 1;
    ownsTriangles_ = ownsTriangles;
    bounds = root->bounds;
    nestedBounds = tri_mesh_shape::Nested(root, nodeCount);
    // Both block makers read the members set above, so they come last. Their running out of memory
    // does not fail the build: the queries have slower paths for it.
    MakeBoxBlocks();
    MakeChildBlocks();
    return true;
}

void TriMeshShape::BoxInto(i32 triangle, i32 lane, TriangleLanes::BoxBlock* block) const {
    BBox box;
    BBox::Empty(box);
    // Indices past the last triangle keep the empty box; this fills the spare lanes of the last
    // block.
    if (triangle < triangleCount) box = triangles[triangle].bounds;
    block->minX[lane] = box.min.x;
    block->minY[lane] = box.min.y;
    block->minZ[lane] = box.min.z;
    block->maxX[lane] = box.max.x;
    block->maxY[lane] = box.max.y;
    block->maxZ[lane] = box.max.z;
}

void TriMeshShape::MakeBoxBlocks() {
    if (triangleCount <= 0) return;
    // Rounds up: 10 triangles take 3 blocks, the last with lanes 2 and 3 spare.
    const i32 blocks = (triangleCount + 3) / 4;
    boxBlocks_ = static_cast<TriangleLanes::BoxBlock*>(Mem::Alloc(sizeof(TriangleLanes::BoxBlock) * size_t(blocks)));
    if (!boxBlocks_) return;
    for (i32 b = 0; b < blocks; ++b) {
        for (i32 k = 0; k < 4; ++k) BoxInto(4 * b + k, k, &boxBlocks_[b]);
    }
}

void TriMeshShape::MakeChildBlocks() {
    if (!root || nodeCount <= 0) return;
    // Leaves get a block as well, though all its lanes are absent children, so that a node's index
    // is also its block's index.
    childBlocks_ = static_cast<TriangleLanes::BoxBlock*>(Mem::Alloc(sizeof(TriangleLanes::BoxBlock) * size_t(nodeCount)));
    if (!childBlocks_) return;
    // Not a number reaches nothing.
    const f32 none = std::numeric_limits<f32>::quiet_NaN();
    for (i32 i = 0; i < nodeCount; ++i) {
        TriangleLanes::BoxBlock& block = childBlocks_[i];
        for (i32 k = 0; k < QuadTreeNode::kChildren; ++k) {
            const BoxTreeNode* child = root[i].children[k];
            const BBox box = child ? child->bounds : BBox{Vec3(none, none, none), Vec3(none, none, none)};
            block.minX[k] = box.min.x;
            block.minY[k] = box.min.y;
            block.minZ[k] = box.min.z;
            block.maxX[k] = box.max.x;
            block.maxY[k] = box.max.y;
            block.maxZ[k] = box.max.z;
        }
    }
}

// Fills one temporary block and runs the same lane test as the stored blocks, so the bits are the
// same either way.
u32 TriMeshShape::TriangleOverlapBits(i32 base, const TriangleLanes::BoxSpread& box) const {
    TriangleLanes::BoxBlock block;
    for (i32 k = 0; k < 4; ++k) BoxInto(base + k, k, &block);
    return TriangleLanes::OverlapBits(block, box);
}

// Nothing is sorted here: the nodes' first and count must already fit the order of newTriangles.
void TriMeshShape::SetFromFile(CollisionTriangle* newTriangles, i32 count, BoxTreeNode* nodes, i32 newNodeCount,
                               bool owns) {
    Release();
    triangles = newTriangles;
    triangleCount = count;
    root = newNodeCount > 0 ? nodes : nullptr;
    nodeCount = newNodeCount;
    ownsNodes = owns ? 1 : 0;
    ownsTriangles_ = owns;
    // Without a root the bounds stay empty, as Release left them.
    if (root) bounds = root->bounds;
    nestedBounds = tri_mesh_shape::Nested(root, root ? nodeCount : 0);
    MakeBoxBlocks();
    MakeChildBlocks();
}

i32 TriMeshShape::Query(const BBox& box, const BoxTreeNode* const*& hits) const {
    i32 found = 0;
    if (root && childBlocks_) {
        // The root needs its own test, since the blocks hold only children's boxes and the root is
        // no node's child.
        if (Reaches(box, root->bounds)) {
            if (!root->HasChildren()) {
                tri_mesh_shape::g_hits[found++] = root;
            } else {
                tri_mesh_shape::QueryBlocks(root, childBlocks_, root, TriangleLanes::SpreadOf(box), found);
            }
        }
    } else if (root) {
        tri_mesh_shape::QueryNode(root, box, found);
    }
    hits = tri_mesh_shape::g_hits;
    return found;
}

bool TriMeshShape::MayTouch(const CollisionTriangle& triangle, const BBox& box, f32 reach, bool behindToo) {
    const Vec3 centre = (box.min + box.max) * 0.5f;
    const Vec3 half = (box.max - box.min) * 0.5f;
    const Plane& face = triangle.face;
    const f32 distance = Vec3::Dot(face.normal, centre) + face.d;
    const f32 spread = tri_mesh_shape::Spread(face.normal, half);
    // The box spans distance - spread to distance + spread along the normal. A centre 3 in front
    // with a spread of 1 has its nearest point at 2, so a reach of 0 rejects it and a reach of 2
    // keeps it.
    if (distance - spread > reach + kTestSlack) return false;
    if (behindToo && distance + spread < -reach - kTestSlack) return false;
    for (const Plane& edge : triangle.edges) {
        // The positive side of an edge plane is outside the triangle. reach plays no part here,
        // and passing every plane means only that the box may touch.
        if (Vec3::Dot(edge.normal, centre) + edge.d - tri_mesh_shape::Spread(edge.normal, half) > kTestSlack) {
            return false;
        }
    }
    return true;
}

i32 TriMeshShape::QueryTriangles(const BBox& box, const i32*& hits) const {
    const BoxTreeNode* const* leaves;
    const i32 leafCount = Query(box, leaves);
    i32 found = 0;
    for (i32 l = 0; l < leafCount; ++l) {
        for (i32 i = 0; i < leaves[l]->count; ++i) {
            const i32 index = leaves[l]->first + i;
            const CollisionTriangle& triangle = triangles[index];
            // The leaf's box covers all its triangles, so each one is tested again by its own box
            // before the dearer plane test.
            if (!tri_mesh_shape::Overlaps(box, triangle.bounds) || !MayTouch(triangle, box, 0.0f, true)) continue;
            // Checked only once a triangle has passed, so the search stops early only when there
            // is one too many to store.
            if (found >= kMaxTriangleHits) {
                hits = tri_mesh_shape::g_triangleHits;
                return found;
            }
            tri_mesh_shape::g_triangleHits[found++] = index;
        }
    }
    hits = tri_mesh_shape::g_triangleHits;
    return found;
}

// Answers in the same array as Query, so either call overwrites the other's leaves.
i32 TriMeshShape::QueryPlanes(const Plane* planes, i32 planeCount, const BoxTreeNode* const*& hits) const {
    i32 found = 0;
    if (root) tri_mesh_shape::QueryPlanesNode(root, planes, planeCount, found);
    hits = tri_mesh_shape::g_hits;
    return found;
}

f32 TriMeshShape::SweepFraction(const Vec3& start, const Vec3& delta, const CollisionTriangle** triangle) const {
    BBox box;
    BBox::Empty(box);
    // Two spheres of radius 0 make the box that just holds both ends. Only leaves that Query
    // returns for it are tried, so its limit of leaves applies to the sweep too.
    BBox::ExtendBySphere(box, start, 0.0f);
    BBox::ExtendBySphere(box, start + delta, 0.0f);
    const BoxTreeNode* const* leaves;
    const i32 count = Query(box, leaves);
    f32 best = 9e30f;
    const Vec3 end = start + delta;
    for (i32 l = 0; l < count; ++l) {
        for (i32 i = 0; i < leaves[l]->count; ++i) {
            const CollisionTriangle& candidate = triangles[leaves[l]->first + i];
            f32 t;
            // Strictly less, so the first of equal crossings stays; without a crossing *triangle
            // is not written.
            if (CollisionTriangle::SegmentTest(candidate, start, end, &t) && t < best) {
                best = t;
                if (triangle) *triangle = &candidate;
            }
        }
    }
    return best;
}

const CollisionTriangle* TriMeshShape::Raycast(const Vec3& from, const Vec3& to, f32* fraction,
                                               const BoxTreeNode* node) const {
    // A given node must belong to this shape's tree, because its run is looked up in this shape's
    // triangles.
    if (!node) node = root;
    return node ? tri_mesh_shape::RaycastNode(triangles, node, tri_mesh_shape::Segment(from, to), fraction) : nullptr;
}

const CollisionTriangle* TriMeshShape::RaycastNearest(const Vec3& from, const Vec3& to, f32* fraction) const {
    const tri_mesh_shape::Segment s(from, to);
    f32 enter, best = 9e30f;
    const CollisionTriangle* found = nullptr;
    // NearestNode tests only the boxes of children, so the root's is tested here.
    if (!root || !tri_mesh_shape::SegmentEnters(root->bounds, s, &enter)) return nullptr;
    tri_mesh_shape::NearestNode(triangles, root, s, &best, &found);
    // Without a crossing the caller's fraction stays as it was.
    if (found) *fraction = best;
    return found;
}

const CollisionTriangle* TriMeshShape::SegmentVsBoxes(const Vec3& from, const Vec3& to, f32* fraction) const {
    const tri_mesh_shape::Segment s(from, to);
    // Starting at every node also reaches those whose ancestors' boxes the segment misses, which
    // counts when nestedBounds is false. The price is that a miss walks the same subtrees again
    // from each of their ancestors.
    for (i32 i = 0; i < nodeCount; ++i) {
        if (const CollisionTriangle* hit = tri_mesh_shape::RaycastNode(triangles, &root[i], s, fraction)) return hit;
    }
    return nullptr;
}
