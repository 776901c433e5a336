// The alert every game mode shows when a signed-on player's controller is
// gone: the localised message with the player's number filled in.
#pragma once

#include <string>

#include "core/types.h"
#include "ui/screen.h"

namespace ControllerAlert {

// The message for a player's number (1 for the first).
std::string Message(i32 number);
// Shows it on a layer for a player (-1 any) with a callback (or null). The
// number is kept until the next alert of this kind.
void Show(i32 number, i32 layer, i32 player, ScreenCallback callback);

}  // namespace ControllerAlert
