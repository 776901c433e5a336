#include "race/cameras.h"

namespace Cameras {

u8 mouseSteering = 0;

void Update(i32) {}

}  // namespace Cameras
