// Where a rider touches our bikes: the seat (the rider mount, pivot 6), the
// middle of each handlebar grip at rest and the ball of each foot on its
// peg, in the bike's model space before the model's scale (x to the right,
// y up, z forward, the front tyre's foot at the origin). The bike models
// put their grips and pegs here and the rider's riding poses reach for
// them, so both generators read this one table.
#pragma once

#include "core/types.h"

namespace SeatPoints {

struct Point {
    f32 x, y, z;
};

constexpr Point kMount{0.0f, 0.80f, -0.78f};
// The right grip of the faired bikes' clip-ons and of the naked bikes'
// wider bar (the left ones mirrored through x = 0).
constexpr Point kGrip{0.26f, 0.835f, -0.365f};
constexpr Point kNakedGrip{0.28f, 0.85f, -0.365f};
// The right peg.
constexpr Point kPeg{0.17f, 0.37f, -0.80f};

// A point relative to the mount: where it lies in the rider's own space.
constexpr Point FromMount(Point p) { return {p.x - kMount.x, p.y - kMount.y, p.z - kMount.z}; }

}  // namespace SeatPoints
