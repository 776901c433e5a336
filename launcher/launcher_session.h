// What the launcher's dialogs share while it runs: the settings store, the
// texts, the desktop (message boxes and dialogs), the program starter, the
// machine's display and controllers, where the game is, and how to let go of
// the single-instance name before the game starts.
#pragma once

#include <functional>
#include <string>

#include "launcher/config_store.h"
#include "launcher/machine.h"
#include "launcher/texts.h"

namespace Launcher {

// The name the launcher gives itself: the title of its message boxes.
constexpr const char* kApplicationName = "Velkor 2";

class ControllerProbe;
class DisplayProbe;

struct LauncherSession {
    Config& config;
    Texts& texts;
    FrontEnd& desktop;
    ProcessStarter& processes;
    DisplayProbe& display;
    ControllerProbe& controllers;
    std::string gameFolder;      // ends in a separator
    int userLanguage = 9;        // the system's primary language number
    std::function<void()> releaseInstance;

    // The warning before each advanced settings dialog, once a run.
    bool videoModeWarned = false;
    bool detailWarned = false;

    std::string ConfigPath() const;
    // The game's own mappings of actions to controls ("save/controls.cfg").
    std::string ControlsPath() const;
    // Writes the settings when something was set; a failure is shown to the
    // user (the changes stay in the store) and gives false.
    bool SaveSettings();
    // A text of the chosen language in a message box.
    void ShowText(LauncherText id, const std::string& detail = std::string());
};

}  // namespace Launcher
