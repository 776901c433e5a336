// The cameras' own random numbers: each user keeps a generator of its own,
// never the simulation's, and stirs the main loop's step counter into it
// before a draw, so that what is watched never changes the race and the
// same step draws the same numbers.
#pragma once

#include "core/maths/random.h"
#include "core/types.h"

namespace CameraRandom {

// The chase cameras' fall choices, the view shake and the on-bike switches.
extern Random chase;
extern Random shake;
extern Random switching;
// The director's cuts and bike choices.
extern Random director;

// The step counter added to the generator's state, then its next number.
u32 Next(Random& generator);

}  // namespace CameraRandom
