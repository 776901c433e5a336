#include "minigames/minigame_modes.h"

#include "sound/sound.h"
#include "ui/screen_stack.h"

// Each mini-game's init starts by loading its own wave bank (beast-fish plays
// the resident menu samples and has none) and its screen stack, which keeps
// one page of history; its frame functions drive the stack.

namespace {
constexpr i32 kHistoryDepth = 1;
void UpdateScreens() { ScreenStack::Update(); }
void DrawScreens() { ScreenStack::Render(nullptr); }
}  // namespace

namespace FishGame {
void Init() {
    Sound::LoadWaveBank("sounds/samples_fish.xwb", 68);
    ScreenStack::Init(kHistoryDepth);
}
void Update() { UpdateScreens(); }
void Render() { DrawScreens(); }
}  // namespace FishGame

namespace BeastGame {
void Init() { ScreenStack::Init(kHistoryDepth); }
void Update() { UpdateScreens(); }
void Render() { DrawScreens(); }
}  // namespace BeastGame

namespace PinballGame {
void Init() {
    Sound::LoadWaveBank("sounds/samples_pinball.xwb", 86);
    ScreenStack::Init(kHistoryDepth);
}
void Update() { UpdateScreens(); }
void Render() { DrawScreens(); }
}  // namespace PinballGame

namespace CupidGame {
void Init() {
    Sound::LoadWaveBank("sounds/samples_cupid.xwb", 77);
    ScreenStack::Init(kHistoryDepth);
}
void Update() { UpdateScreens(); }
void Render() { DrawScreens(); }
}  // namespace CupidGame
