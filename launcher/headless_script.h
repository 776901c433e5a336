// Scripts of dialog commands for the launcher's headless mode
// ("launcher --headless SCRIPT"): one command a line, "#" starts a comment.
//
//   click ID           a button's (check box's, radio button's) command; the
//                      control must be shown and enabled
//   select ID INDEX    a drop-down list's selection changes to entry INDEX
//   choose ID TEXT     the same for the entry that reads TEXT (else the
//                      first entry that begins with it)
//   slide ID VALUE     a slider moves to VALUE (within its range)
//   answer ok|cancel   the answer to the next OK/Cancel question (OK when
//                      the script gives none)
//   ok | cancel        the dialog's OK or Cancel (Enter, Escape)
//   show               prints the dialog's title and controls
//
// A command that opens another dialog (Configure Game, an advanced button)
// hands the lines after it to that dialog until it ends.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Launcher {

struct ScriptCommand {
    enum class Kind { Click, Select, Choose, Slide, Answer, Ok, Cancel, Show };
    Kind kind = Kind::Show;
    int control = 0;
    int index = 0;     // the entry, the slider's value, 1 for an OK answer
    std::string text;  // the entry chosen by its text
    int line = 0;  // 1-based, for messages
};

// The commands of a script; false with the first fault in error ("line N:
// ...") when a line cannot be read.
bool ParseScript(std::string_view text, std::vector<ScriptCommand>* commands, std::string* error);

}  // namespace Launcher
