// A ghost race's ghost against the lap it rides again: bike 0's places
// through each lap it rode, kept when its lap became the ghost, and the
// ghost bike's places through its replay of that lap, compared step by
// step. A ghost bike built otherwise than the bike whose lap it holds
// drifts from it between the recording's keyframes.
#pragma once

#include <cstdio>

namespace RaceSim {

// After every race step of a ghost race; replaced says that this step's
// lap replaced the ghost.
void FollowGhostStep(bool replaced);
// "ghost replays: N steps compared, at most D m from the lap they hold".
void PrintGhostFollow(std::FILE* out);

}  // namespace RaceSim
