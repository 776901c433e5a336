// The game's command line: "-host", "-connect ADDRESS", "-port PORT", and
// settings written as path=value, each of which sets its variable and locks it
// against the settings file and the console.
#pragma once

#include <string>
#include <vector>

#include "core/types.h"

namespace CommandLine {

extern u8 host;
extern char connectAddress[272];
extern char port[64];

// Reads the words of argv (argv[0], the program path, is skipped). Returns the
// setting words in order; the caller applies them, locked.
std::vector<std::string> Parse(int argc, const char* const* argv);

}  // namespace CommandLine
