#include "race/race_net.h"

namespace RaceNet {
Hooks hooks;
}  // namespace RaceNet
