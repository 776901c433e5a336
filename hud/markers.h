// The rider markers over the bikes of a race. A stand-in until the markers
// are built: nothing is drawn.
#pragma once

struct TrackView;

namespace Markers {
void Reset();
void Update();
void Draw(const TrackView& view);
}  // namespace Markers
