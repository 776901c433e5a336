/*
 * Turns the chosen adapter's resolution map into list entries and a picked entry back into wanted
 * settings. The functions walk the same map in the same order, so a position in one is the same
 * resolution in the others. A pick sets the wanted size, then fits the mode and the detail.
 */
#include "launcher/video/video_lists.h"

#include <cstdio>

namespace Launcher::VideoLists {

std::vector<std::string> AdapterNames(const VideoSettings& settings) {
    std::vector<std::string> names;
    for (const AdapterInfo& a : settings.Adapters()) names.push_back(a.name);
    return names;
}

std::vector<std::string> ResolutionNames(const VideoSettings& settings) {
    std::vector<std::string> names;
    for (const auto& [size, info] : settings.Adapter().resolutions) {
        // Two 32-bit numbers take at most 11 characters each, so with the "x" and the terminator
        // 24 of the 32 are used.
        char text[32];
        std::snprintf(text, sizeof text, "%dx%d", size.first, size.second);
        names.push_back(text);
    }
    return names;
}

int ResolutionIndex(const VideoSettings& settings) {
    int index = 0;
    for (const auto& [size, info] : settings.Adapter().resolutions) {
        if (size.first == settings.record.width.current && size.second == settings.record.height.current) return index;
        ++index;
    }
    return -1;
}

void Show(const VideoSettings& settings, ControlState* adapters, ControlState* resolutions) {
    adapters->entries = AdapterNames(settings);
    adapters->selection = settings.record.adapter.current;
    resolutions->entries = ResolutionNames(settings);
    resolutions->selection = ResolutionIndex(settings);
}

void ChooseResolution(VideoSettings& settings, int index) {
    int at = 0;
    for (const auto& [size, info] : settings.Adapter().resolutions) {
        // Counts entries up to index; one off the list matches nothing and leaves the settings
        // untouched.
        if (at++ != index) continue;
        settings.record.width.wanted = size.first;
        settings.record.height.wanted = size.second;
        settings.FitMode();
        settings.FitDetail();
        return;
    }
}

}  // namespace Launcher::VideoLists
