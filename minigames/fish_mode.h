// The fish game as a game mode: its bank, pages and music, the board on the
// first player's stick, the drawing of the level, fish and heads-up texts.
#pragma once

#include "minigames/fish_game.h"

namespace FishGame {

void Init();
void Update();
void Render();

// The running game (tests).
const Fish::Game& Current();

}  // namespace FishGame
