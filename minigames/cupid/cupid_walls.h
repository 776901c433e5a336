// The cave's walls: edges built from the level's segments, and the three
// tests the actors run against them (a circle, a moving point, a row of
// moving points), all over the world's edge array in its order.
#pragma once

#include "minigames/cupid/cupid_world.h"

namespace CupidGame {

struct Circle {
    f32 x = 0, y = 0, radius = 0;
};

// One edge from a segment as the level stores it: the normal is the stored
// direction turned a quarter turn ((0, 0) for a segment of length 0), the
// end points are then ordered top first.
CupidWallEdge MakeEdge(i32 x0, i32 y0, i32 x1, i32 y1);
// Edges of up to kMaxEdges segments (the rest are left out) sorted by their
// top row; returns how many were made.
i32 BuildEdges(const i32 (*segments)[4], i32 count, CupidWallEdge* edges);

// The edges the circle touches from their open side; true when any.
bool CircleContacts(const Circle& circle, CupidContactList* list);
// The wall line that the move from (ax, ay) to (bx, by) meets first: one
// contact {how far B lies behind it, its normal}; false when none.
bool SweepContact(f32 ax, f32 ay, f32 bx, f32 by, CupidContactList* list, f32 margin);
// Moves each point that crossed a wall line since its previous position back
// to one pixel on the open side.
void PushPointsOutOfWalls(const f32* prevX, const f32* prevY, f32* x, f32* y, i32 count);

}  // namespace CupidGame
