// A profile's ten season slots as the career flow walks them: choosing or
// beginning a season, resuming one, and the lookups over the slots. The
// slot's rider object is the roster's PlayerRider bound to its record
// (Roster::SeasonRider).
#pragma once

#include "core/types.h"

class PlayerProfile;
class PlayerRider;

namespace SeasonCursor {

// Slot >= 0 makes that slot current; -1 takes the first free slot (none
// free: -1 returned, nothing changed). The chosen season begins its record,
// its rider is made again from the profile's name with fresh statistics,
// all sixteen rounds are pre-filled and the weather drawn. Returns the slot.
i32 SelectOrCreate(PlayerProfile& profile, i32 slot);
// Makes the slot current, its round index the counter and its state the
// next state, and the slot's rider the profile's chosen rider. False
// outside 0..9.
bool Resume(PlayerProfile& profile, i32 slot);

i32 FirstFree(const PlayerProfile& profile);
i32 FirstUsed(const PlayerProfile& profile);
// The current season's rider object; null without a current season.
PlayerRider* FindRider(PlayerProfile& profile);
// The slot whose season has the identity; -1 when none.
i32 SlotOfIdentity(const PlayerProfile& profile, i32 identity);

}  // namespace SeasonCursor
