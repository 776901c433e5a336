// Where the main dialog's controls sit, in pixels of its client area: the
// picture across the top, the four buttons in two rows under it, the
// language list and the web-site button at the bottom.
#pragma once

namespace Launcher::MainDialogLayout {

struct Place {
    int x, y, width, height;
};

constexpr int kWidth = 512;
constexpr int kHeight = 336;
constexpr Place kPicture{0, 0, 512, 200};
constexpr Place kPlay{12, 212, 236, 34};
constexpr Place kConfigureGame{264, 212, 236, 34};
constexpr Place kConfigureControllers{12, 254, 236, 34};
constexpr Place kQuit{264, 254, 236, 34};
constexpr Place kLanguage{12, 296, 180, 30};
constexpr Place kWebSite{300, 296, 200, 30};

}  // namespace Launcher::MainDialogLayout
