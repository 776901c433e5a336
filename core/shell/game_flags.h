// The game-state word: 4 while a mode loads (12 while the race loads, so bit
// 0x8 marks the race loading), 1 while the race runs, 2 while the frontend
// runs, 0 otherwise. The race and network code also own bits 0x10, 0x80 and
// the second byte.
#pragma once

#include "core/types.h"

namespace Game {

enum : u32 {
    kFlagRaceRunning = 0x1,
    kFlagFrontend = 0x2,
    kFlagLoading = 0x4,
    kFlagRaceLoading = 0x8,
    kFlagNoRumble = 0x10,
};

extern u32 flags;

}  // namespace Game
