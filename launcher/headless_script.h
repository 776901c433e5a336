// Scripts of dialog commands for the launcher's headless mode
// ("launcher --headless SCRIPT"): one command a line, "#" starts a comment.
//
//   click ID           a button's command (the button must be shown and enabled)
//   select ID INDEX    a drop-down list's selection changes to entry INDEX
//   ok | cancel        the dialog's OK or Cancel (Enter, Escape)
//   show               prints the dialog's title and controls
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Launcher {

struct ScriptCommand {
    enum class Kind { Click, Select, Ok, Cancel, Show };
    Kind kind = Kind::Show;
    int control = 0;
    int index = 0;
    int line = 0;  // 1-based, for messages
};

// The commands of a script; false with the first fault in error ("line N:
// ...") when a line cannot be read.
bool ParseScript(std::string_view text, std::vector<ScriptCommand>* commands, std::string* error);

}  // namespace Launcher
