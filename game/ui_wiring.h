// What the program's shell hands down to the UI toolkit and the modes
// beneath it: the sound cues, the saves, the signed-on players' pads and
// the mode switch.
#pragma once

namespace Game {
void WireScreens();
}  // namespace Game
