// The console's on-screen message: the text "msg" keeps, and the frame's
// seam that hands it to whatever draws it.
#include "core/console/console.h"

namespace Console {

char message[kMessageSize] = "";
MessageDrawer messageDrawer = nullptr;

void ShowMessage() {
    if (message[0] != '\0' && messageDrawer) messageDrawer(message);
}

}  // namespace Console
