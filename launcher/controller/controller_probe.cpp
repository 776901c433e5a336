/*
 * Starts and updates the input layer before each listing of its devices.
 */
#include "launcher/controller/controller_probe.h"

namespace Launcher {

std::vector<Plat::Input::DeviceInfo> SystemControllerProbe::Devices() {
    Plat::Input::Init();
    Plat::Input::Update();
    return Plat::Input::EnumDevices();
}

}  // namespace Launcher
