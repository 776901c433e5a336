// The speed game as a game mode of the main loop.
#pragma once

namespace SpeedGame {
void Init();
void Update();
void Render();
}  // namespace SpeedGame
