// The race cameras as force feedback and the bikes read them: the table of
// active cameras, and the change of a camera's kind.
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
    i32 switchTarget = -1;   // the kind an automatic switch is heading for
};

namespace Cameras {
constexpr i32 kMaxActive = 4;
extern Camera* active[kMaxActive];
extern i32 activeCount;
// The number of views drawn in the frame (1 to 4).
extern i32 viewCount;

// Sets a camera's kind: with "camera/autoswitch/filter" on a picture effect
// is picked anew first (all of them with "camera/autoswitch/unlock_filters"
// on); the helicopter (7) becomes the trackside camera (6) under the toon
// cheat. The camera cuts anew and forgets its switch target.
void SetKind(Camera& camera, i32 kind);
}  // namespace Cameras
