// The music streams' side of the sound core: what start-up, the stop rules
// and the mixer call of the streaming thread. The streams themselves are
// not built yet: there is nothing to start, stop or mix.
#pragma once

#include "core/types.h"

namespace SoundStream {

// Starts the streaming thread (after the output started).
void Start();
// Stops every music stream.
void StopAll();
// Adds the playing streams into the mix (interleaved first and second
// channel, the mixer's scale); runs on the mixer thread.
void MixPlayers(i32* out, u32 frames);

}  // namespace SoundStream
