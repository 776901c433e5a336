// The game mode's memory: everything a mode allocates lives in a sub-heap of
// the main memory context, released wholesale when the mode ends.
#pragma once

namespace ModeHeap {
// Pops the old mode's sub-heap and pushes a fresh one.
void Renew();
// Pushes the first mode's sub-heap (end of game initialisation).
void PushFirst();
// Pops the current mode's sub-heap (shut-down and the fatal paths).
void PopLast();
}  // namespace ModeHeap
