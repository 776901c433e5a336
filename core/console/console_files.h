// The files console commands write ("save", "saveall", "mem"): in the
// program folder, under a name the client gives. Names come from the network,
// so only plain file names are taken: nothing that climbs out of the folder
// or names a mount or qualifiers. And since the program folder holds the
// program itself, its data and its log, a file that is already there is
// replaced only when it is plain text of the command's own kind.
#pragma once

#include <string>

#include "core/types.h"

namespace ConsoleFiles {

// True for a name the console may write: not empty, without "..", "|",
// "(", ")", "/", "\" or control characters, and short enough that "exe|" and the name fit
// the console's 80-byte path.
bool NameAllowed(const char* name);

enum class Kind { Settings, MemoryReport };

// Why the file the name gives must not be replaced by text of the kind
// ("is an executable", "is an archive", "is a log", "is not a plain file",
// "is not plain text", "does not read as settings", ...), or null when it
// may: no file is there, or it is plain text of the kind (an empty file
// included). Names are matched without case, as the file layer does.
const char* ReplaceRefusal(const char* name, Kind kind);

// Writes the settings lines of the variables (every one when all is true,
// else only the modified ones). False when the file could not be written;
// the game goes on either way.
bool SaveVariables(const char* name, bool all);
// Writes text as the whole file. False when it could not be written.
bool WriteText(const char* name, const std::string& text);

}  // namespace ConsoleFiles
