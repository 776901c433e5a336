// Force feedback: every bike ridden by a local player drives the two rumble
// motors of its player's pad. Once a step, after the bike's own update, the
// bike's levels decay, effect groups (engine start, revs, speed, skidding,
// braking, the road under each wheel, surface changes, hits and cones) raise
// them to at least their contribution, the player's rumble strength shapes
// the result, and the levels go to the pad. Every number is a tweak
// variable under "rumble/".
#pragma once

#include "core/types.h"

struct Bike;

// The rumble state of one bike (28 bytes of values).
struct RumbleState {
    f32 small = 0;
    f32 large = 0;
    i32 wheelieCount[2] = {};  // front, rear (steps)
    i32 surface[2] = {};       // front and rear surface of the previous step
    i32 stamp = 0;             // the race frame of the last update
};

enum class RumbleGroup : i32 {
    Start, Revs, Speed, Skid, Brake, Hit, Cone, Road, Road2, StartRoad2, Strip, Grass, Gravel, Count
};

namespace Rumble {
// At bike creation: a fresh state stamped with the race clock, kept by the
// bike (null when it cannot be allocated; the bike then has no rumble).
RumbleState* CreateBikeState(Bike* bike);
// When the bike goes away.
void ReleaseBikeState(Bike* bike);
// Once a step for each bike, after its own update.
void UpdateBike(Bike* bike);
// One effect group's contribution for input x: the levels are raised to at
// least the group's small and large scaled by how far x is into its range.
void AddEffect(RumbleState* state, f32 x, RumbleGroup group);
// The rumble strength of a local player (0..10; 0 switches it off).
i32 PlayerStrength(i32 player);
}  // namespace Rumble
