// The race cameras as the engine core calls them.
#pragma once

#include "core/types.h"

namespace Cameras {

// Set while the mouse steers a camera; cleared when the window loses the focus.
extern u8 mouseSteering;

// The per-step update of all race cameras.
void Update(i32 n);

}  // namespace Cameras
