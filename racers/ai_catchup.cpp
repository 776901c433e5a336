#include "racers/ai_catchup.h"

namespace AiCatchup {
void Create() {}
void Reset() {}
void Update() {}
}  // namespace AiCatchup
