// The fixed pool that every sub-step's contacts come from. It is emptied at
// the start of each collision pass; records stay valid until the next one.
//
// A contact with another body needs a second, mirrored record: Take refuses a
// contact unless its mirror fits too, so the pool never runs past its end.
// taken counts the records Take handed out, pairTaken those of them that have
// another body; the records in use are taken + pairTaken.
#pragma once

#include "core/types.h"

struct Contact;
class RigidBody;

namespace ContactPool {

// Resizes the pool, freeing the old records (0 frees it). False when the
// records could not be allocated (the pool is then empty).
bool SetCapacity(i32 capacity);
// Every record free, both counts 0.
void Reset();
// A cleared contact for owner (and other), or null when it does not fit.
Contact* Take(RigidBody* owner, RigidBody* other);
// The mirror's record, reserved by the Take of its original; null when that
// reservation was not made.
Contact* TakeMirror();

i32 Capacity();
i32 Taken();
i32 PairTaken();
i32 FreeCount();

}  // namespace ContactPool
