#include "racers/bikes.h"

namespace Bikes {
u8 bobbingMode = 0;
}  // namespace Bikes
