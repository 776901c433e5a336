// A collision shape: the kind number that picks the pair test, the world
// box that the world's sweep uses, and data of its own. Moving shapes keep
// their current and previous placement so that pair tests can sweep them
// across a sub-step; static shapes are placed once when built.
#pragma once

#include "core/maths/bbox.h"
#include "core/maths/matrix.h"
#include "core/maths/vec3.h"
#include "core/types.h"

enum ShapeKind : i32 {
    kShapeBike = 2,
    kShapeSphereSet = 3,
    kShapeMesh = 5,
    kShapeTree = 6,
    kShapeTrackMesh = 7,
    kShapeConvex = 9,
    kShapePair = 12,
    kShapeRider = 13,
    kShapeKindCount = 14,
};

class Shape {
public:
    explicit Shape(i32 kind);
    virtual ~Shape() = default;
    Shape(const Shape&) = delete;
    Shape& operator=(const Shape&) = delete;

    // Placement at a body's position and orientation (rows are its axes).
    // The base has no geometry: its box is empty.
    virtual void Place(const Vec3& position, const Matrix33& orientation);
    virtual void UpdateBounds(const Vec3& position, const Matrix33& orientation);
    virtual void SetPlacement(const Vec3& position, const Matrix33& orientation);
    virtual void Translate(const Vec3& offset);

    i32 kind;
    BBox bounds;
};
