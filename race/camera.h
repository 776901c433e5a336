// The race cameras as force feedback reads them: the table of active cameras.
#pragma once

#include "core/types.h"

struct Bike;

struct Camera {
    i32 kind = 0;  // 0..21
    Bike* target = nullptr;
    i32 mode = 0;
};

namespace Cameras {
constexpr i32 kMaxActive = 4;
extern Camera* active[kMaxActive];
extern i32 activeCount;
// The number of views drawn in the frame (1 to 4).
extern i32 viewCount;
}  // namespace Cameras
