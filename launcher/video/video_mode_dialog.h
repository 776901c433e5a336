// The advanced video-mode dialog: adapter, resolution, refresh rate, colour
// and z depth and antialiasing lists, and the device switches. It works on
// the game-settings dialog's settings; Cancel puts them back as they were
// when it opened.
#pragma once

#include <vector>

#include "launcher/dialog_model.h"
#include "launcher/launcher_session.h"
#include "launcher/video/settings_dialog_ids.h"
#include "launcher/video/video_settings.h"

namespace Launcher {

class VideoModeDialog : public DialogModel {
public:
    VideoModeDialog(LauncherSession& session, VideoSettings& settings);

    void Open() override;
    void Command(int id) override;
    void SelectionChange(int id, int index) override;
    void Cancel() override;

private:
    void Refresh();
    void Changed();

    LauncherSession& session_;
    VideoSettings& settings_;
    VideoRecord opened_;
    // What the entries of the lists stand for.
    std::vector<int> refreshRates_;
    std::vector<D3DFORMAT> colourFormats_;
    std::vector<D3DFORMAT> depthFormats_;
    std::vector<int> antialiasing_;
};

}  // namespace Launcher
