#include "hud/markers.h"

namespace Markers {
void Reset() {}
void Update() {}
void Draw(const TrackView&) {}
}  // namespace Markers
