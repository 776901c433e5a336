// The race game mode's (init, update, render) triple.
#pragma once

namespace RaceMode {
// Freezes the chosen cheats into their start layer and loads the race.
void Init();
void Update();
void Render();
}  // namespace RaceMode
