// The repeat flag: the frontend sets it before a race that must repeat the
// previous race's random draws (the computer riders' groups and start
// delays), cleared before any other race.
#pragma once

#include "core/types.h"

namespace RaceRepeat {
extern u8 flag;
}  // namespace RaceRepeat
