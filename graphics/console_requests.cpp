// The console's "vmode" and "screenshot" commands set request bits of the
// device state word; the frame serves them. The console stands below the
// graphics device, so the device hands it these two calls when the program
// starts, before any console session can run a command.
#include "core/console/console.h"
#include "graphics/render_frame.h"

namespace {

void ConsoleRequestsNewVideoMode() { Render::deviceState.fetch_or(Render::kDeviceNewVideoMode); }
void ConsoleRequestsScreenshot() { Render::deviceState.fetch_or(Render::kDeviceGrab); }

// Installed during static initialisation, like the tweak variables.
[[maybe_unused]] const bool g_consoleRequestsInstalled = [] {
    Console::newVideoModeRequest = ConsoleRequestsNewVideoMode;
    Console::screenshotRequest = ConsoleRequestsScreenshot;
    return true;
}();

}  // namespace
