// A ghost race's ghost against the lap it rides again: bike 0's places
// through each lap it rode (the first from where it stood as the race
// began), kept when its lap became the ghost, and the ghost bike's places
// through its replay of that lap, compared step by step. A ghost bike built otherwise than the bike whose lap it holds
// drifts from it between the recording's keyframes.
#pragma once

#include <cstdio>

namespace RaceSim {

// Before every race step of a ghost race.
void BeforeGhostStep();
// After every race step of a ghost race; replaced says that this step's
// lap replaced the ghost.
void FollowGhostStep(bool replaced);
// "ghost replays: N steps compared, at most D m from the lap they hold",
// and "ghost replays begun on the first bike's lap: K of R" (the ghost's
// lap and lap count the first bike's as each replay began, one on or one
// back where the two stood on either side of the line).
void PrintGhostFollow(std::FILE* out);

}  // namespace RaceSim
