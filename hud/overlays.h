// The HUD overlays of a race and the race's load list, as the race mode
// drives them. A stand-in until the overlays are built: nothing is shown.
#pragma once

namespace Overlays {
void Start();
void Shutdown();
void Update();
// Every view's overlays, over the finished scene.
void DrawFrame();
}  // namespace Overlays

namespace RaceLoadList {
// Loads the files the race's set-up queued, in path order.
void LoadAll();
}  // namespace RaceLoadList
