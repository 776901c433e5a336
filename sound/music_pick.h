// The random choice of the music streams: which circuit's music (stream
// kind 2) or which file of the soundtrack folder (kind 3) plays next. Every
// index comes once before any comes twice, and no pick repeats the one
// before it while there are at least two to choose from.
//
// The picks draw from a generator of their own, never the game's shared one:
// they happen on the stream thread at moments that depend on the music, and
// the simulation's numbers must not depend on either.
#pragma once

#include "core/types.h"

namespace SoundStream {

// Indices the table remembers; a larger n is treated as this many.
constexpr u32 kPickTableSize = 500;

// An index below n (0 when n is 0 or 1). Stream thread (and tests).
u32 PickRandom(u32 n);
// Restarts the generator from seed and forgets every pick.
void SeedPicks(u64 seed);

}  // namespace SoundStream
