/*
 * Does nothing: no pad is created, polled or cleared.
 */
#include "core/pads.h"

namespace Pads {
void Init() {}
void Update() {}
void ClearStates() {}
}  // namespace Pads
