// Full-screen and menu video playback.
#pragma once

namespace VideoPlayer {
// Stops and closes the video being shown, if any.
void Close();
}  // namespace VideoPlayer
