// The input devices the controller dialog lists: the keyboard, the mouse
// and every attached game controller or joystick, each with the identifier
// it keeps from run to run. Tests put a fake list in its place.
#pragma once

#include <vector>

#include "platform/input/input.h"

namespace Launcher {

class ControllerProbe {
public:
    virtual ~ControllerProbe() = default;
    // The devices attached now, the keyboard and the mouse first.
    virtual std::vector<Plat::Input::DeviceInfo> Devices() = 0;
};

// This machine's devices, through SDL's game controllers and joysticks.
class SystemControllerProbe final : public ControllerProbe {
public:
    std::vector<Plat::Input::DeviceInfo> Devices() override;
};

}  // namespace Launcher
