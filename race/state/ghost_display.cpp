/*
 * Asks the installed function whether ghosts show, and answers true while none is installed.
 */
#include "race/state/ghost_display.h"

namespace GhostDisplay {

bool (*shown)() = nullptr;

bool Shown() { return shown ? shown() : true; }

}  // namespace GhostDisplay
