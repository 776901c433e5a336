#include "race/camera.h"

namespace Cameras {
Camera* active[kMaxActive] = {};
i32 activeCount = 0;
}  // namespace Cameras
