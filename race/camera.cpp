#include "race/camera.h"

namespace Cameras {
Camera* active[kMaxActive] = {};
i32 activeCount = 0;
i32 viewCount = 1;
}  // namespace Cameras
