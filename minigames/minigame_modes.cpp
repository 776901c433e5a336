#include "minigames/minigame_modes.h"

#include "core/input/pads.h"
#include "minigames/minigame_frame.h"
#include "sound/sound.h"

// The games still to come (speed and pinball have modes of their own): each
// loads its own wave bank (beast-fish plays the resident menu samples and
// has none) and runs the shared frame, so a lost pad freezes it and the
// back button returns to the frontend.
// The games still to come: each loads its own wave bank and runs the shared
// frame, so a lost pad freezes it and the back button returns to the
// frontend.

namespace {
void UpdateFrame() {
    if (!MiniGame::BeginUpdate()) return;
    const Pad* pad = MiniGame::FirstPad();
    if (pad && (pad->pressed & 0x1200u)) MiniGame::ReturnToFrontend();
}
void DrawFrame() { MiniGame::RenderTail(); }
}  // namespace

namespace PinballGame {
void Init() {
    Sound::LoadWaveBank("sounds/samples_pinball.xwb", 86);
namespace CupidGame {
i32 level = 0;
void Init() {
    Sound::LoadWaveBank("sounds/samples_cupid.xwb", 77);
    MiniGame::InitScreens();
}
void Update() { UpdateFrame(); }
void Render() { DrawFrame(); }
}  // namespace PinballGame
}  // namespace CupidGame
