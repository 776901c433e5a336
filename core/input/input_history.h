// The typed-character queue: characters from the window procedure, taken by
// text-entry screens. Holds 15 codes; a full queue drops new ones.
#pragma once

#include "core/types.h"

namespace InputHistory {
void Push(u32 code);
// 0 when empty.
u32 Pop();
// Empties the queue, clears the key-down table, and for 200 ms drops new codes
// (the key that opened a text entry must not type into it). The time is the
// step timer's millisecond clock, so in lockstep it is 12 steps.
void Reset();
}  // namespace InputHistory
