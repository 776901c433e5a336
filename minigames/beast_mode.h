// The music visualiser as a game mode: the glow texture, the music of the
// saved source, every pad's buttons, the creatures drawn over a darkening
// screen under the chosen full-screen effect.
#pragma once

#include "minigames/beast_game.h"

namespace BeastGame {

void Init();
void Update();
void Render();
// Plays the saved source: 0 the visualiser's own tune, 1 and 2 the player's
// own music (stream kinds 2 and 3); all loop.
void StartMusic();

// The running visualiser (tests and benchmarks).
Beast::Visualiser& Current();

}  // namespace BeastGame
