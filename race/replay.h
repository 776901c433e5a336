// Replay and ghost recording as game initialisation calls it.
#pragma once

namespace Replay {
// The playback state, 0..6 (2 and 3 let the race's sound be heard during a
// playback); 0 until playback exists.
extern int playbackState;
// Allocates the replay buffer (1 MB) and the two ghost buffers (128 KB each,
// over the first and second 128 KB of the replay buffer's memory).
void CreateBuffers();
}  // namespace Replay
