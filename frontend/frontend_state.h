// What the frontend keeps across game modes and what its screens share
// while it runs: the flow to resume after a race, the count of frontend
// updates and the time trial's ghost switch.
#pragma once

#include "core/types.h"

namespace Frontend {

// The flow the frontend resumes when it is next entered.
enum ReturnState : i32 {
    kReturnNone = 0,
    kReturnSingleRace = 1,
    kReturnCareer = 2,
    kReturnArcade = 3,
    kReturnTimeTrial = 4,
    kReturnMiniGames = 5,
    kReturnReplayChoice = 6,
};
extern i32 returnState;

// Frontend updates since the mode was entered (blinks and animations).
extern u32 frameCounter;

// Whether the time trial being started rides against a stored ghost lap.
extern bool raceHasGhost;

}  // namespace Frontend
