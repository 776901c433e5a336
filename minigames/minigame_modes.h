// The (init, update, render) triples of the mini-games the shell can start.
#pragma once

#include "core/types.h"

namespace FishGame {
void Init();
void Update();
void Render();
}  // namespace FishGame

namespace BeastGame {
void Init();
void Update();
void Render();
}  // namespace BeastGame

namespace PinballGame {
void Init();
void Update();
void Render();
}  // namespace PinballGame

namespace CupidGame {
// The level (0..2) the next game plays; the mini-games menu sets it
// (minigames/cupid/).
extern i32 level;
void Init();
void Update();
void Render();
}  // namespace CupidGame
