// What the launcher's dialogs share while it runs: the settings store, the
// texts, the message boxes, the program starter, where the game is, and how
// to let go of the single-instance name before the game starts.
#pragma once

#include <functional>
#include <string>

#include "launcher/config_store.h"
#include "launcher/machine.h"
#include "launcher/texts.h"

namespace Launcher {

// The name the launcher gives itself: the title of its message boxes.
constexpr const char* kApplicationName = "Velkor 2";

struct LauncherSession {
    Config& config;
    Texts& texts;
    MessageBoxes& messages;
    ProcessStarter& processes;
    std::string gameFolder;      // ends in a separator
    int userLanguage = 9;        // the system's primary language number
    std::function<void()> releaseInstance;

    std::string ConfigPath() const;
    // Writes the settings when something was set; a failure is shown to the
    // user (the changes stay in the store) and gives false.
    bool SaveSettings();
    // A text of the chosen language in a message box.
    void ShowText(LauncherText id, const std::string& detail = std::string());
};

}  // namespace Launcher
