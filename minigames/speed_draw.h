// The speed game's picture: the four views of the playfield with their
// grids, shots, explosions, bases, ship and enemies, then the texts.
#pragma once

#include "minigames/speed_game.h"

namespace Speed {

// Draws into the 640 x 480 pixel view; fade 0..1 darkens the playfield.
void Draw(const Game& game, f32 fade);

}  // namespace Speed
