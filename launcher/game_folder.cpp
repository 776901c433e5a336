/*
 * Tries folders built from the launcher's own path until the caller's test finds the game program.
 */
#include "launcher/game_folder.h"

namespace Launcher {

std::string FindGameFolder(const std::string& programPath, const std::function<bool(const std::string&)>& exists) {
    // "/a/bin/run" gives "/a/bin/", tried first as "/a/bin/./".
    const std::size_t slash = programPath.find_last_of('/');
    const std::string own = slash == std::string::npos ? std::string() : programPath.substr(0, slash + 1);
    for (const char* up : {"./", "../", "../../"}) {
        const std::string folder = own + up;
        if (exists(folder + kGameProgram)) return folder;
    }
    return own + "./";
}

}  // namespace Launcher
