// The controls of each kind of device as the controller dialog offers
// them: keys by the keyboard's scan code, mouse motion and buttons, a game
// controller's sticks, triggers and buttons, a joystick's numbered axes,
// buttons and hat directions.
#pragma once

#include <string>
#include <vector>

#include "core/types.h"
#include "platform/input/input.h"

namespace Launcher::ControlNames {

// The controls a device of the kind can have an action on, in list order,
// none (0) first.
std::vector<u32> Choices(Plat::Input::DeviceKind kind);
// The control's name on a device of the kind ("Q", "Up arrow", "Left stick
// X", "Button 3"); "-" for none, and the mapping file's own form for a
// control without a name.
std::string Name(Plat::Input::DeviceKind kind, u32 control);

}  // namespace Launcher::ControlNames
