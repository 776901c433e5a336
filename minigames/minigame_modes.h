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
// Init's two halves besides the sound, music and screens: the pictures
// (the wall, its light, the game-over picture and the people and flowers
// pages, their zones drawn in from the edges), then the game's world on
// the level, its people sized from the people page's zones.
void LoadPictures(bool bumpMapped);
void StartWorld(i32 variant);
}  // namespace CupidGame
