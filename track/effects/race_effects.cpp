#include "track/effects/race_effects.h"

namespace Skids {
void Load() {}
void Update() {}
void Draw(const TrackView&) {}
}  // namespace Skids

namespace Particles {
void Load() {}
void Update() {}
void Draw(const TrackView&) {}
}  // namespace Particles
