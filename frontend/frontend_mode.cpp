#include "frontend/frontend_mode.h"

#include "frontend/frontend_backdrop.h"
#include "frontend/player_popups.h"
#include "frontend/sound_options_menu.h"
#include "sound/sound.h"
#include "ui/popups.h"
#include "ui/screen_stack.h"

namespace FrontendMode {

namespace {
constexpr i32 kHistoryDepth = 16;
constexpr i32 kPageLayer = 1;
}  // namespace

// The race bank serves the menus too (nothing is read when it is loaded).
void Init() {
    Sound::LoadWaveBank("sounds/samples_velkor.xwb", 0);
    SoundOptionsMenu::InitScreens();
    Popup::InitScreens();
    PlayerPopups::InitScreens();
    ScreenStack::Init(kHistoryDepth);
}

// The frontend's one page is the sound options menu: whenever no page is
// shown (at the start, or after back on it) it is shown again.
void Update() {
    if (!ScreenStack::Active(kPageLayer) && !ScreenStack::Closing(kPageLayer)) SoundOptionsMenu::Show(false);
    ScreenStack::Update();
}

void Render() {
    ScreenStack::Render(FrontendBackdrop::Draw);
}

}  // namespace FrontendMode
