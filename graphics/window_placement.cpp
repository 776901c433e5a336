#include "graphics/window_placement.h"

#include "core/shell/app.h"
#include "graphics/device_vars.h"
#include "graphics/video_mode.h"
#include "platform/window.h"

namespace Window {

namespace {
// The windowed placement: the client rectangle the window had when it was
// last shown or sized in a window. The window's frame is the platform's.
struct Placement {
    i32 left = 0, top = 0, right = 0, bottom = 0;
};
Placement g_savedPlacement;
}  // namespace

void SetClientSize(i32 width, i32 height) {
    Plat::SetClientSize(width, height);
    const bool first = App::firstShow != 0;
    if (first) Plat::ShowWindow(true);
    if (first || VideoMode::Windowed()) {
        i32 w = 0, h = 0;
        Plat::GetClientSize(&w, &h);
        g_savedPlacement.right = g_savedPlacement.left + w;
        g_savedPlacement.bottom = g_savedPlacement.top + h;
    }
    App::firstShow = 0;
}

void RestorePlacement() {
    if (!VideoMode::Windowed()) return;
    // The saved top-left corner with the current mode's size.
    const i32 width = Vmode::current.width.value;
    const i32 height = Vmode::current.height.value;
    g_savedPlacement.right = g_savedPlacement.left + width;
    g_savedPlacement.bottom = g_savedPlacement.top + height;
    Plat::SetClientSize(width, height);
}

}  // namespace Window
