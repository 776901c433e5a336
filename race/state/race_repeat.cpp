#include "race/state/race_repeat.h"

namespace RaceRepeat {
u8 flag = 0;
}  // namespace RaceRepeat
