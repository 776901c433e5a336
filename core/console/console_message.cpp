// The console's on-screen message: the text "msg" keeps, and the frame's
// seam that hands it to whatever draws it; the seams through which the
// console's commands reach the graphics device.
#include "core/console/console.h"

namespace Console {

char message[kMessageSize] = "";
MessageDrawer messageDrawer = nullptr;
DeviceRequest newVideoModeRequest = nullptr;
DeviceRequest screenshotRequest = nullptr;

void ShowMessage() {
    if (message[0] != '\0' && messageDrawer) messageDrawer(message);
}

}  // namespace Console
