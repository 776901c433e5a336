// The race game mode's (init, update, render) triple.
#pragma once

namespace RaceMode {
void Init();
void Update();
void Render();
}  // namespace RaceMode
