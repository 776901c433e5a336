/*
 * Defines the current-challenge pointer, null at start, and entry points with empty bodies.
 */
#include "career/challenge.h"

namespace Challenges {
Challenge* current = nullptr;
void Load() {}
void Restart() {}
void Tick() {}
void Draw() {}
}  // namespace Challenges
