// Which devices each of the four local players uses, as the game's settings
// give it: the "PCcontrol/..." variables, registered at start-up. The
// action format and the identifier forms are the shared controller record.
#pragma once

#include "core/input/controller_record.h"

namespace Controller {

// The assignment of a player as the settings give it. The count is limited
// to 0..4 (there are portion variables for four devices).
i32 AssignedCount(i32 player);
Guid AssignedGuid(i32 player, i32 controller);

}  // namespace Controller
