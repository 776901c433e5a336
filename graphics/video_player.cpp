#include "graphics/video_player.h"

namespace VideoPlayer {
void Close() {}
}  // namespace VideoPlayer
