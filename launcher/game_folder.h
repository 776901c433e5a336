// Where the game lives: the launcher may sit beside the game program or one
// or two folders below it.
#pragma once

#include <functional>
#include <string>

namespace Launcher {

// The game program and the settings file, looked for in the game folder.
constexpr const char* kGameProgram = "velkor2";
constexpr const char* kConfigFileName = "velkor.cfg";
// The game's save folder and, in it, its mappings of actions to controls.
constexpr const char* kSaveFolderName = "save";
constexpr const char* kControlsFileName = "save/controls.cfg";

// The folder prefix every launcher path starts with, from the launcher's own
// program path: its folder (up to and including the last '/'; nothing when
// there is none) followed by "./", "../" or "../../", the first of the three
// that holds the game program by exists(). "./" when none does. Paths are
// appended to it directly.
std::string FindGameFolder(const std::string& programPath, const std::function<bool(const std::string&)>& exists);

}  // namespace Launcher
