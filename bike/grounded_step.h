// The values one grounded bike step works out and hands from part to part
// (BikeBody::SimulateGrounded): the inputs as the step uses them, the
// speeds, and the four tyre forces being built.
#pragma once

#include "core/types.h"

struct GroundedStep {
    f32 dt = 0;
    f32 a = 0;  // effective throttle: the throttle less five times the back brake
    f32 b = 0;  // the larger brake
    f32 v = 0;  // forward speed, metres per second
    f32 s = 0;  // the same in curve speed (signed)
    f32 n = 0;  // side ratio: the lean over the lean the speed allows
    f32 r = 0;  // target engine revs
    f32 frontHeight = 0, backHeight = 0;  // where the tyre forces act, above the centre of mass
    f32 Ff = 0, Fb = 0;  // front and back longitudinal forces
    f32 Sf = 0, Sb = 0;  // front and back side forces
    f32 bodyDrag = 0, riderDrag = 0, lateralDrag = 0, rollingDrag = 0;
    bool crashedBefore = false;  // crashed when the step began
};
