#include "graphics/video_mode.h"

#include "core/app.h"

namespace VideoMode {

bool Windowed() { return true; }

// Until the device exists the mode is the default window size; sizing the
// window shows it.
void SetInitial() { Window::SetClientSize(640, 480); }

}  // namespace VideoMode
