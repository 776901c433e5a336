#include "racers/grid_girl.h"

namespace GridGirl {
void Load(bool) {}
void Update() {}
void Draw(const TrackView&) {}
}  // namespace GridGirl
