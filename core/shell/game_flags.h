// The game-state word: 4 while a mode loads (12 while the race loads, so bit
// 0x8 marks the race loading), 2 while the frontend runs, 0 in the other
// modes. While the race runs it owns the word: bit 0x1 (a race is running)
// and the bits below, which every race subsystem reads.
#pragma once

#include "core/types.h"

namespace Game {

enum : u32 {
    kFlagRaceRunning = 0x1,
    kFlagFrontend = 0x2,
    kFlagLoading = 0x4,
    kFlagRaceLoading = 0x8,
    // The race is a replay's playback (no rumble then).
    kFlagReplayPlayback = 0x10,
    kFlagNoRumble = kFlagReplayPlayback,
    // Every local player has finished (start phase 8 or later).
    kFlagLocalsFinished = 0x40,
    // A screen whose class has flag 1 is shown: the race is frozen.
    kFlagFrozen = 0x80,
    // Leaving the race is asked for: fade out, then leave; with 0x200 to the
    // attract sequence, with 0x400 into a new race, with 0x1000 a restart in
    // place; without them to the frontend.
    kFlagLeave = 0x100,
    kFlagLeaveToAttract = 0x200,
    kFlagLeaveToNewRace = 0x400,
    // A player quit the race (with 0x100 and 0x80).
    kFlagQuit = 0x800,
    kFlagRestart = 0x1000,
    // The demo lap is being skipped (its fade out).
    kFlagSkippingDemoLap = 0x2000,
    // Four sub-steps a step.
    kFlagFastMode = 0x4000,
    // Kept over a race reset; other parts own it.
    kFlagKept = 0x8000,
    // What a race reset keeps.
    kFlagsKeptByReset = 0x800D,
};

extern u32 flags;

}  // namespace Game
