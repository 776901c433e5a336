// The pinball game's picture: the table seen from above through the game's
// camera, the ball, flippers and overlays, the upper table layer, then the
// score panel and the fade in the menus' screen units.
#pragma once

#include "minigames/pinball_game.h"

class Texture;

namespace Pinball {

struct Textures {
    Texture* ball = nullptr;
    Texture* flipper = nullptr;
};

// best: the first player's stored pinball best (below 0 shown as 0).
void Draw(const Game& game, const Textures& textures, i32 best);

}  // namespace Pinball
