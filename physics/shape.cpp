/*
 * Base placement ignores its arguments and resets the bounds to empty.
 */
#include "physics/shape.h"

Shape::Shape(i32 shapeKind) : kind(shapeKind) { BBox::Empty(bounds); }

void Shape::Place(const Vec3&, const Matrix33&) { BBox::Empty(bounds); }
void Shape::UpdateBounds(const Vec3&, const Matrix33&) { BBox::Empty(bounds); }
void Shape::SetPlacement(const Vec3&, const Matrix33&) { BBox::Empty(bounds); }
// Leaves bounds untouched, so a shape with geometry must override it.
void Shape::Translate(const Vec3&) {}
