#include "race/race_shell.h"

namespace RaceShell {
Hooks hooks;
}  // namespace RaceShell
