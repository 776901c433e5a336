// The arcade mode's time bonus and stunt scoring, as the race mode drives it.
// A stand-in until arcade scoring is built: nothing is scored.
#pragma once

namespace ArcadeRules {
void ResetGlobals();
void UpdateAll();
}  // namespace ArcadeRules
