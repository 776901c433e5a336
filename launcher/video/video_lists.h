// The adapter and resolution lists both the game-settings and the video-mode
// dialog show, and the choice of an entry.
#pragma once

#include <string>
#include <vector>

#include "launcher/dialog_model.h"
#include "launcher/video/video_settings.h"

namespace Launcher::VideoLists {

std::vector<std::string> AdapterNames(const VideoSettings& settings);
// The chosen adapter's resolutions as "%dx%d", ascending.
std::vector<std::string> ResolutionNames(const VideoSettings& settings);
// The current resolution's entry, -1 when it is not on the list.
int ResolutionIndex(const VideoSettings& settings);
// Fills the adapter and the resolution list, with the current entries
// selected.
void Show(const VideoSettings& settings, ControlState* adapters, ControlState* resolutions);
// Wants the resolution of entry index and limits the settings to it.
void ChooseResolution(VideoSettings& settings, int index);

}  // namespace Launcher::VideoLists
