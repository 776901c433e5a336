#include "race/replay.h"

namespace Replay {
int playbackState = 0;
void CreateBuffers() {}
}  // namespace Replay
