// The game-settings dialog (Configure Game): adapter, resolution, graphics
// detail, number of bikes and network type, Reset Defaults, and the buttons
// of the two advanced dialogs, which work on this dialog's settings. OK
// writes the settings into the store; Cancel forgets them.
#pragma once

#include "launcher/dialog_model.h"
#include "launcher/launcher_session.h"
#include "launcher/video/settings_dialog_ids.h"
#include "launcher/video/video_machine.h"
#include "launcher/video/video_settings.h"

namespace Launcher {

class GameSettingsDialog : public DialogModel {
public:
    // machine must have at least one adapter and outlive the dialog.
    GameSettingsDialog(LauncherSession& session, const VideoMachine& machine);

    void Open() override;
    void Command(int id) override;
    void SelectionChange(int id, int index) override;
    void SliderChange(int id, int value) override;
    void Ok() override;

    const VideoSettings& Settings() const { return settings_; }

private:
    void Refresh();
    // Warns once a run (OK/Cancel), then runs the advanced dialog.
    void OpenAdvanced(bool videoMode);

    LauncherSession& session_;
    VideoSettings settings_;
};

}  // namespace Launcher
