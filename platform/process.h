// Starting other programs: the launcher starts the game and leaves it
// running, and hands web addresses to the desktop's browser.
#pragma once

#include <string>

namespace Plat {

// Starts the program at path with no arguments, in the caller's folder and
// environment, and does not wait for it. False (with the reason in error)
// when it could not be run: missing, not executable, not a program.
bool StartProgram(const std::string& path, std::string* error);
// Asks the desktop to open a web address (xdg-open); failures are not
// reported, as nothing can be done about them.
void OpenWebAddress(const std::string& address);

}  // namespace Plat
