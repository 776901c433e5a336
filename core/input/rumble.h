// Force feedback: every bike ridden by a local player drives the two rumble
// motors of its player's pad. Once a step, after the bike's own update, the
// bike's levels decay, effect groups (engine start, revs, speed, skidding,
// braking, the road under each wheel, surface changes, hits and cones) raise
// them to at least their contribution, the player's rumble strength shapes
// the result, and the levels go to the pad. Every number is a tweak
// variable under "rumble/".
#pragma once

#include "core/types.h"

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

// What a step of a bike gives the rumble: plain values that the race fills
// from its bike, rider, clock and cameras.
struct RumbleInput {
    // The one surface change that is felt: from the track onto its darker
    // patches and back.
    enum Surface : i32 { kOther = 0, kTrack = 1, kDarkTrack = 2 };
    struct Contact {
        f32 bump = 0;
        // The group the bump is felt in (Road, Road2, Strip, Gravel or
        // Grass); Count for none; weighted: the rider's force feedback
        // scales it.
        RumbleGroup group = RumbleGroup::Count;
        bool weighted = false;
    };
    struct Wheel {
        bool onGround = false;
        f32 sliding = 0;  // sideways and lengthways
        f32 brake = 0;    // the lever's half and the wheel's brake, 0..255 each
        bool lifted = false;
        i32 surface = kOther;
        i32 contactCount = 0;  // 0..4
        Contact contacts[4];
        f32 forceFeedback = 0;  // the rider's weighting of this wheel
    };

    i32 frame = 0;       // the race clock's frame
    bool starting = false;  // before the start, in the last start phases
    i32 player = -1;     // the pad, 0..3
    // False when nothing is felt: not a local player's bike, rumble switched
    // off, past the lap limit, a failed training challenge.
    bool felt = false;
    f32 speed = 0;
    f32 revs = 0;        // 0..1 of the engine's top
    i32 crashCount = 0;  // steps since the crash began; 0 while riding
    bool crashFlag = false;
    // A chase camera in its bike mode follows this bike.
    bool watched = false;
    i32 collisionKind = -1;  // 0..2 a hit, 3..7 a cone
    f32 collisionStrength = 0;
    Wheel wheels[2];     // front, rear
};

namespace Rumble {
// Once a step for a bike's state, after the bike's own update: the levels
// decay and rise as the input says, and go to the player's pad.
void Update(RumbleState* state, const RumbleInput& in);
// One effect group's contribution for input x: the levels are raised to at
// least the group's small and large scaled by how far x is into its range.
void AddEffect(RumbleState* state, f32 x, RumbleGroup group);
// The rumble strength of a local player (0..10; 0 switches it off).
i32 PlayerStrength(i32 player);
}  // namespace Rumble
