// The race cameras as force feedback and the bikes read them: the table of
// active cameras.
#pragma once

#include "core/types.h"
#include "hud/logo_wipe.h"

struct Bike;

struct Camera {
    i32 kind = 0;  // 0..21
    Bike* target = nullptr;
    i32 mode = 0;
    u8 reset = 0;            // cut to the followed bike anew next update
    i32 focusedBike = -1;    // the bike the first camera is asked to watch
    LogoWipeRecord wipe;     // this view's wipe
};

namespace Cameras {
constexpr i32 kMaxActive = 4;
extern Camera* active[kMaxActive];
extern i32 activeCount;
// The number of views drawn in the frame (1 to 4).
extern i32 viewCount;
}  // namespace Cameras
