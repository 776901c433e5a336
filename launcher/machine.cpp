/*
 * Passes requests to the platform layer; why a program failed to start goes to stderr, and the
 * caller just gets false.
 */
#include "launcher/machine.h"

#include <cstdio>

#include "platform/process.h"

namespace Launcher {

bool SystemProcessStarter::Start(const std::string& path) {
    std::string error;
    if (Plat::StartProgram(path, &error)) return true;
    std::fprintf(stderr, "launcher: cannot run %s: %s\n", path.c_str(), error.c_str());
    return false;
}

void SystemProcessStarter::OpenWebAddress(const std::string& address) { Plat::OpenWebAddress(address); }

}  // namespace Launcher
