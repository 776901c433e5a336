#include "race/race_clock.h"

namespace RaceClock {
i32 frame = 0;
i32 phase = 0;
}  // namespace RaceClock
