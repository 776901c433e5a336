// The grid characters the race loads with its bikes, steps and draws. A
// stand-in until the grid characters are built: nothing is placed.
#pragma once

struct TrackView;

namespace GridGirl {
void Load(bool restart);
void Update();
void Draw(const TrackView& view);
}  // namespace GridGirl
