// The two-part shape of a placed trackside object (kind 12): its
// operations act on both parts (either may be missing), and its box is the
// union of theirs. Its pair tests hand one part on to the other shape's
// test: the second part against bikes, sphere sets and other pairs, the
// first part against the track.
#pragma once

#include "core/types.h"
#include "physics/shape.h"

class PairShape : public Shape {
public:
    PairShape() : Shape(kShapePair) {}

    void SetParts(Shape* a, Shape* b);

    void Place(const Vec3& position, const Matrix33& orientation) override;
    void UpdateBounds(const Vec3& position, const Matrix33& orientation) override;
    void SetPlacement(const Vec3& position, const Matrix33& orientation) override;
    void Translate(const Vec3& offset) override;

    Shape* partA = nullptr;
    Shape* partB = nullptr;

private:
    // Part A's box grown by part B's; a shape without parts has an empty
    // box.
    void BoundsFromParts();
};

// The pair test of a shape (first) against a placed object (second): the
// object's second part against it. Bikes and convex shapes meet placed
// objects so.
i32 AgainstSecondPart(Shape* other, Shape* pair);
