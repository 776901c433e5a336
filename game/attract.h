// The attract sequence: title pages, logo videos and the demo race shown
// before the frontend.
#pragma once

#include "core/types.h"

namespace Attract {
// Starts the sequence; withVideo 1 plays the intro video first.
void Start(i32 withVideo);
}  // namespace Attract
