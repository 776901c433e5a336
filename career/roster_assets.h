// The roster's pictures the frontend shows: for each roster rider its suit
// ("riders/textures/KEY.tex"), its face ("frontend/KEY.tex") and its badge
// ("frontend/logo_KEY.tex"), loaded when the frontend starts. A picture
// that is missing or refused stays null. The textures belong to the memory
// level current at the load.
#pragma once

#include "core/types.h"

class RosterRider;
class Texture;

namespace Roster {

struct FrontendPictures {
    Texture* suit = nullptr;
    Texture* face = nullptr;
    Texture* logo = nullptr;
};

// Loads the 66 pictures below prefix (a mount, "" for the game's own
// search); returns how many loaded. The riders are listed again sorted by
// number key ("NN_KEY", plain string order).
i32 LoadFrontendAssets(const char* prefix);
// Forgets the pictures (their memory level is gone).
void ForgetFrontendAssets();
// Rider i's pictures (roster order); rider 0's outside.
const FrontendPictures& Pictures(i32 rider);
// The riders in number-key order; returns their count.
i32 ByNumberKey(RosterRider** out);

}  // namespace Roster
