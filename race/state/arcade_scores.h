// The arcade rules' race-wide state: the highest lap a time bonus was given
// for, the score factor of the race and the stunt score each slot earns,
// read from the race's stunt settings ("game/stunt/...").
#pragma once

#include "core/types.h"

namespace ArcadeScores {

// The stunt settings, in the order the race settings hold them.
enum Stunt : i32 {
    kWheelie = 0, kEndo, kBurnout, kOvertake, kPowerslide, kJump, kKill,
    kCleanSection, kCleanSectionAccumulate, kFinishPosition, kTimeLimitScale,
};

extern i32 highestBonusLap;
extern f32 factor;

// The setting's value.
i32 Score(Stunt stunt);
// Points per frame that an active slot earns (wheelie, endo, powerslide,
// burnout, jump, kill): its stunt score times the factor; 0 for the others.
f32 PerFrame(i32 slot);
// Toward zero, held within the 32-bit range.
i32 Truncate(f32 points);

}  // namespace ArcadeScores
