// The files console commands write ("save", "saveall", "mem"): in the
// program folder, under a name the client gives. Names come from the network,
// so only plain file names are taken: nothing that climbs out of the folder
// or names a mount or qualifiers.
#pragma once

#include <string>

#include "core/types.h"

namespace ConsoleFiles {

// True for a name the console may write: not empty, without "..", "|",
// "(", ")", "/", "\" or control characters, and short enough that "exe|" and the name fit
// the console's 80-byte path.
bool NameAllowed(const char* name);

// Writes the settings lines of the variables (every one when all is true,
// else only the modified ones). False when the file could not be written;
// the game goes on either way.
bool SaveVariables(const char* name, bool all);
// Writes text as the whole file. False when it could not be written.
bool WriteText(const char* name, const std::string& text);

}  // namespace ConsoleFiles
