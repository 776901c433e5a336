#include "career/challenge.h"

namespace Challenges {
Challenge* current = nullptr;
}  // namespace Challenges
