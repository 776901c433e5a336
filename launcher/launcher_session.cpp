/*
 * Joins the game folder, the settings store and the message boxes for the dialogs. A failed save
 * reaches the user through ShowText, with the path and the reason as its detail.
 */
#include "launcher/launcher_session.h"

#include "launcher/game_folder.h"

namespace Launcher {

std::string LauncherSession::ConfigPath() const { return gameFolder + kConfigFileName; }

std::string LauncherSession::ControlsPath() const { return gameFolder + kControlsFileName; }

bool LauncherSession::SaveSettings() {
    const std::string path = ConfigPath();
    const ConfigSaveResult saved = config.Save(path);
    if (!saved.ok) ShowText(TextId::kSettingsNotSaved, path + ": " + saved.error);
    return saved.ok;
}

void LauncherSession::ShowText(LauncherText id, const std::string& detail) {
    std::string text = texts.Get(id);
    // A blank line sets the detail apart; without detail the text stands alone.
    if (!detail.empty()) text += "\n\n" + detail;
    desktop.ShowMessage(text, kApplicationName);
}

}  // namespace Launcher
