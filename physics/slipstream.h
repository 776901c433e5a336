// Slipstream: a bike riding in the wake of another gets a tail wind, which
// the bike dynamics take off its air speed (less drag, a small boost). Once
// a race sub-step, after the bikes' updates, Slipstream::Update looks at
// every pair of bikes and gives each the strongest wake it is in.
//
// A wake reaches "slipstream/length" seconds of the leader's travel behind
// it and widens from "slipstream/minwidth" just behind the leader to
// "slipstream/width" at its far end (a width term that the squared sideways
// distance is divided by); its strength falls off along it.
#pragma once

#include "core/maths/vec3.h"
#include "core/types.h"

// What slipstream reads of a bike and writes into it. The race fills the
// inputs from its bikes and copies the outputs into their bodies.
struct SlipstreamBike {
    // Bikes of this entrant kind neither give nor take a wake.
    static constexpr i32 kExemptKind = 5;

    i32 entrantKind = 0;
    Vec3 position;
    Vec3 forward;   // unit axis
    Vec3 up;        // unit axis
    Vec3 velocity;  // distance per game step

    // Cleared every update; per second.
    Vec3 wind;
    // The rest keep their last values when no wake is found.
    u8 side = 0;            // 1 when the leader is on the forward x up side
    f32 alignment = 0.0f;   // 1 - cos of the angle between forward and the leader
    i32 source = -1;        // index of the bike whose wake was taken
};

namespace Slipstream {

constexpr i32 kMaxBikes = 20;

// Over the first kMaxBikes bikes, in order; ties keep the earlier leader.
void Update(SlipstreamBike* bikes, i32 count);

}  // namespace Slipstream
