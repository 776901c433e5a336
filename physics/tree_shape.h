// A shape of faces under a box tree of its own (kind 6): its own copy of the
// faces, sorted into the tree's leaves, and the tree's nodes in one array
// with every node's children written before it, so that the root is the
// last node; the shape's box is the union of the root's children's. It is
// placed once, where its faces lie, and never moves (it keeps the base's
// placement slots).
//
// Bikes, sphere sets and the spheres beside a convex shape meet it as they
// meet the track's mesh, through its own box query; two trees never touch
// (neither moves).
#pragma once

#include "core/maths/bbox.h"
#include "core/maths/quad_tree.h"
#include "core/types.h"
#include "physics/collision_triangle.h"
#include "physics/shape.h"

class TreeShape : public Shape {
public:
    static constexpr i32 kMaxHits = 128;

    TreeShape();
    ~TreeShape() override;

    // Copies count faces and builds the tree over them, leaves of at most
    // leafSize faces (at least 1); 0 faces empties the shape. False when
    // memory ran out (the shape is then empty).
    bool Build(const CollisionTriangle* faces, i32 count, i32 leafSize);

    // The leaves whose boxes overlap box, in the order a walk from the root
    // meets them (children in order), at most kMaxHits; hits points at an
    // array shared by every tree shape, valid until the next query.
    i32 Query(const BBox& box, const QuadTreeNode* const*& hits) const;

    const QuadTreeNode* Root() const { return nodeCount > 0 ? &nodes[nodeCount - 1] : nullptr; }

    CollisionTriangle* triangles = nullptr;
    i32 triangleCount = 0;
    QuadTreeNode* nodes = nullptr;
    i32 nodeCount = 0;

private:
    void Release();
};
