#include "sound/crowd.h"

namespace Crowd {
void Reset() {}
void Update() {}
}  // namespace Crowd
