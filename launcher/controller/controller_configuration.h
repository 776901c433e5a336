// Configure Controllers: reads which devices each player wants, gives
// devices never seen before their default mappings (once), shows the
// controller dialog, reads the assignment back from the devices' user
// names, warns about actions on shortcut keys, and writes the assignment
// into the settings store and the users' mappings into the game's mapping
// file.
#pragma once

#include "launcher/launcher_session.h"

namespace Launcher {

void ConfigureControllers(LauncherSession& session);

}  // namespace Launcher
