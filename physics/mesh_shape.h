// A shape of loose triangles (kind 5): its own copy of the faces, each with
// its box, and the box of them all. It is placed once, where its faces lie,
// and never moves (it keeps the base's placement slots). Nothing rides on
// it: a bike that reaches its box asks which faces lie under its own box and
// makes no contacts (the track's mesh, kind 7, is what bikes ride on).
#pragma once

#include "core/maths/bbox.h"
#include "core/types.h"
#include "physics/collision_triangle.h"
#include "physics/shape.h"

class MeshShape : public Shape {
public:
    static constexpr i32 kMaxHits = 256;

    MeshShape();
    ~MeshShape() override;

    // Copies count faces (0 empties the shape); the box becomes theirs.
    // False when memory ran out (the shape is then empty).
    bool SetTriangles(const CollisionTriangle* faces, i32 count);

    // The faces whose boxes overlap box (faces touching counting), in
    // order, at most kMaxHits; hits points at an array shared by every mesh
    // shape, valid until the next query.
    i32 Query(const BBox& box, const i32*& hits) const;

    CollisionTriangle* triangles = nullptr;
    i32 triangleCount = 0;

private:
    void Release();
};
