// The machine as the video dialogs see it: the surveyed adapters and the
// processor clock, taken when a settings dialog opens and at the first run.
#pragma once

#include <vector>

#include "launcher/launcher_session.h"
#include "launcher/video/adapter_info.h"

namespace Launcher {

struct VideoMachine {
    std::vector<AdapterInfo> adapters;
    float cpuMhz = 0;
};

// Surveys the adapters through the session's display probe. Without a
// graphics object (text 6) or without a usable adapter (text 7) the user is
// told and the answer is false.
bool SurveyVideoMachine(LauncherSession& session, VideoMachine* machine);

}  // namespace Launcher
