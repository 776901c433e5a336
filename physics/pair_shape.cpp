/*
 * Forwards placement to up to two parts and routes collisions to one of them. Each placement call
 * moves the parts first and then rebuilds the joint box from theirs. The pair tests pick a part
 * and go back through CollisionWorld::CollidePair, which finds the test for that part's own kind.
 * A missing part makes no contacts.
 */
#include "physics/pair_shape.h"

#include "physics/collision_world.h"
#include "physics/pair_tests.h"

void PairShape::SetParts(Shape* a, Shape* b) {
    // The pointers are borrowed: this class does not free them, so the parts must outlive their
    // use here.
    partA = a;
    partB = b;
    BoundsFromParts();
}

// Reads the parts' boxes as they stand, so a part moved directly leaves this box stale until the
// next call here.
void PairShape::BoundsFromParts() {
    BBox::Empty(bounds);
    if (partA) BBox::Extend(bounds, partA->bounds);
    if (partB) BBox::Extend(bounds, partB->bounds);
}

void PairShape::Place(const Vec3& position, const Matrix33& orientation) {
    if (partA) partA->Place(position, orientation);
    if (partB) partB->Place(position, orientation);
    BoundsFromParts();
}

void PairShape::UpdateBounds(const Vec3& position, const Matrix33& orientation) {
    if (partA) partA->UpdateBounds(position, orientation);
    if (partB) partB->UpdateBounds(position, orientation);
    BoundsFromParts();
}

void PairShape::SetPlacement(const Vec3& position, const Matrix33& orientation) {
    if (partA) partA->SetPlacement(position, orientation);
    if (partB) partB->SetPlacement(position, orientation);
    BoundsFromParts();
}

void PairShape::Translate(const Vec3& offset) {
    if (partA) partA->Translate(offset);
    if (partB) partB->Translate(offset);
    BoundsFromParts();
}

i32 AgainstSecondPart(Shape* other, Shape* pair) {
    // The pair arrives second here, yet its part is passed on first, so the test looked up is the
    // one for the part's kind followed by the other's.
    Shape* part = static_cast<PairShape*>(pair)->partB;
    return part ? CollisionWorld::CollidePair(part, other) : 0;
}

namespace pair_shape {

// The placed object meets bikes, sphere sets and other objects with its
// second part, the track with its first.
i32 SecondPart(Shape* first, Shape* second) {
    Shape* part = static_cast<PairShape*>(first)->partB;
    return part ? CollisionWorld::CollidePair(part, second) : 0;
}

i32 FirstPart(Shape* first, Shape* second) {
    Shape* part = static_cast<PairShape*>(first)->partA;
    return part ? CollisionWorld::CollidePair(part, second) : 0;
}

i32 SecondParts(Shape* first, Shape* second) {
    Shape* a = static_cast<PairShape*>(first)->partB;
    Shape* b = static_cast<PairShape*>(second)->partB;
    return a && b ? CollisionWorld::CollidePair(a, b) : 0;
}

// Runs during static initialisation, which works because the table in PairTests is built on first
// use.
struct Installer {
    Installer() {
        PairTests::Set(kShapePair, kShapeBike, &SecondPart);
        PairTests::Set(kShapePair, kShapeSphereSet, &SecondPart);
        PairTests::Set(kShapePair, kShapeTree, &FirstPart);
        PairTests::Set(kShapePair, kShapeTrackMesh, &FirstPart);
        PairTests::Set(kShapePair, kShapePair, &SecondParts);
        // Entries depend on order: this one answers for the convex shape first and the pair
        // second.
        PairTests::Set(kShapeConvex, kShapePair, &AgainstSecondPart);
    }
};
const Installer g_installer;

}  // namespace pair_shape
