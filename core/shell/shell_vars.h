// The settings the shell owns: "language" (0 asks the system), "us" (the
// United States legal page), "main/start_mode" and "telnet".
#pragma once

#include "core/types.h"

namespace ShellVars {

enum StartMode : i32 { kAttract = 0, kFrontend, kGame, kFish, kBeast, kPinball, kCupid };

i32 Language();
bool Us();
i32 StartMode();
void SetStartMode(i32 mode);
bool Telnet();

}  // namespace ShellVars
