// The script pads of scripted play: four game controllers that the
// controller backend offers beside the real ones ("Script pad 0" to "Script
// pad 3", with fixed instance identifiers), read as snapshots that the
// script player sets. Pad 0 is attached from the start, pads 1 to 3 only
// once connected. While they are on, script pad N joins player N+1's pad
// (PlayerDevices), so the whole pad pipeline reads them as it reads a
// player's controller.
#pragma once

#include "platform/input/controller_backend.h"

namespace Plat::Input::ScriptPads {

constexpr int kCount = 4;

// On: the input layer offers the pads from its next start (Init); pad 0
// attached, the others not, every control at rest. Off: no script pads.
void Enable(bool on);
bool Enabled();

Guid InstanceOf(int pad);
void SetAttached(int pad, bool attached);
bool Attached(int pad);
// The pad's controls from now on (a game controller's snapshot).
void SetState(int pad, const ControllerSnapshot& state);

// A backend of the real controllers (owned; may be null) and the script
// pads after them.
ControllerBackend* CreateBackendBeside(ControllerBackend* real);

}  // namespace Plat::Input::ScriptPads
