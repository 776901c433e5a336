#include "minigames/minigame_modes.h"

namespace FishGame {
void Init() {}
void Update() {}
void Render() {}
}  // namespace FishGame

namespace BeastGame {
void Init() {}
void Update() {}
void Render() {}
}  // namespace BeastGame

namespace PinballGame {
void Init() {}
void Update() {}
void Render() {}
}  // namespace PinballGame

namespace CupidGame {
void Init() {}
void Update() {}
void Render() {}
}  // namespace CupidGame
