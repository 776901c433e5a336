// The launcher's start: one launcher at a time, the game folder, the
// settings store, the display check, then the main dialog, modally. The
// launcher never waits for the game it starts.
#pragma once

#include <string>

#include "launcher/machine.h"

namespace Launcher {

struct LaunchSettings {
    std::string programPath;   // the launcher's own path, as it was started
    std::string instanceName;  // the single-instance name shared with the game
    int userLanguage = 9;      // the system's primary language number
};

struct LaunchOutcome {
    int exitCode = 0;
    bool dialogShown = false;  // false when another launcher was running
    std::string configPath;    // the settings file of the game folder
};

class ControllerProbe;
class DisplayProbe;

// What the launcher asks of the machine besides the desktop.
struct MachineProbes {
    DisplayProbe& display;
    ControllerProbe& controllers;
};

// The launcher application.
struct LauncherApp {
    // The start, in this order: the single-instance guard (another launcher
    // running is brought forward and this one ends at once), the game
    // folder, the settings store, the display check, the controller action
    // format, then the main dialog, run modally.
    static LaunchOutcome InitInstance(const LaunchSettings& settings, FrontEnd& frontEnd, ProcessStarter& processes,
                                      const MachineProbes& machine);
};

}  // namespace Launcher
