// The advanced graphics-detail dialog: a slider or a check box for each
// detail setting. Switches the adapter or the mode cannot have are greyed.
// It works on the game-settings dialog's settings; Cancel puts them back as
// they were when it opened.
#pragma once

#include "launcher/dialog_model.h"
#include "launcher/launcher_session.h"
#include "launcher/video/settings_dialog_ids.h"
#include "launcher/video/video_settings.h"

namespace Launcher {

class DetailDialog : public DialogModel {
public:
    DetailDialog(LauncherSession& session, VideoSettings& settings);

    void Open() override;
    void Command(int id) override;
    void SliderChange(int id, int value) override;
    void Cancel() override;

private:
    void Refresh();

    VideoSettings& settings_;
    VideoRecord opened_;
};

}  // namespace Launcher
