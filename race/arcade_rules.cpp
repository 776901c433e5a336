#include "race/arcade_rules.h"

namespace ArcadeRules {
void ResetGlobals() {}
void UpdateAll() {}
}  // namespace ArcadeRules
