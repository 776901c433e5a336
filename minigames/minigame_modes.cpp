#include "minigames/minigame_modes.h"

#include "sound/sound.h"

// Each mini-game's init starts by loading its own wave bank (beast-fish plays
// the resident menu samples and has none).

namespace FishGame {
void Init() { Sound::LoadWaveBank("sounds/samples_fish.xwb", 68); }
void Update() {}
void Render() {}
}  // namespace FishGame

namespace BeastGame {
void Init() {}
void Update() {}
void Render() {}
}  // namespace BeastGame

namespace PinballGame {
void Init() { Sound::LoadWaveBank("sounds/samples_pinball.xwb", 86); }
void Update() {}
void Render() {}
}  // namespace PinballGame

namespace CupidGame {
void Init() { Sound::LoadWaveBank("sounds/samples_cupid.xwb", 77); }
void Update() {}
void Render() {}
}  // namespace CupidGame
