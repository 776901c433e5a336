// The current video mode as the shell asks about it.
#pragma once

namespace VideoMode {
// "vmode/current/windowed": the game runs in a window rather than full screen.
bool Windowed();
// Sets the configured video mode, falling back as needed (game initialisation).
void SetInitial();
}  // namespace VideoMode
