// Where the program lives.
#pragma once

#include <string>

namespace Plat {

// The folder of the running program, ending with "/" ("./" when unknown).
std::string ProgramFolder();
// The user's login name and the computer's name ("" when unknown).
std::string UserName();
std::string ComputerName();

}  // namespace Plat
