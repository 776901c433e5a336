// The four local players' pads as the shell and the main loop call them.
#pragma once

namespace Pads {
// Creates the input devices and the four pads (game initialisation).
void Init();
// Polls every pad once per step, before the mode's update.
void Update();
// Clears every pad's state (the window lost the focus).
void ClearStates();
}  // namespace Pads
