#include "race/replay.h"

namespace Replay {
void CreateBuffers() {}
}  // namespace Replay
