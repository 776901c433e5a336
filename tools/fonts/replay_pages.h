// The replay panel's pages, each a zoned page: fourteen buttons (zone 0
// normal, 1 under the cursor, 2 pressed) named "overlays/replay_<name>.tpage",
// the progress bar and its light, and the logo per language,
// "overlays/replay_logo_<Language>.tpage". The icons are white on a
// rounded plate; the panel tints them.
#pragma once

#include "tools/fonts/zoned_pages.h"

namespace FontTool {

// The button pages in button-id order (helmet, camera, end, forward, pause,
// play, rewind, slow, start, stop, save, save_grey, hide, filter).
constexpr int kReplayButtonPages = 14;
std::vector<ZonedPage> ReplayPages();

}  // namespace FontTool
