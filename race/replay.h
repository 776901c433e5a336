// Replay and ghost recording as game initialisation calls it.
#pragma once

namespace Replay {
// Allocates the replay buffer (1 MB) and the two ghost buffers (128 KB each,
// over the first and second 128 KB of the replay buffer's memory).
void CreateBuffers();
}  // namespace Replay
