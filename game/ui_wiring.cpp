/*
 * Fills the function pointers through which the UI toolkit and lower layers reach sound, saves,
 * local players and the mode switch; Init calls WireScreens ahead of its steps, so that every step
 * finds them set.
 */
#include "game/ui_wiring.h"

#include "career/player_profiles.h"
#include "core/shell/main_loop.h"
#include "frontend/frontend_wipe.h"
#include "game/mode_switch.h"
#include "sound/sound.h"
#include "ui/ui_services.h"

namespace Game {

namespace {

void PlayCue(u32 sampleId) {
    Sound::PlaySample(sampleId, nullptr, 1.0f, 1.0f, 0.0f, Sound::kMixCentred, &Sound::kNoExtraA, &Sound::kNoExtraB, 1);
}

i32 LocalPlayers(i32* out) {
    const i32 count = PlayerProfiles::activeCount;
    i32 n = 0;
    // The second bound stops the read at kCount entries whatever activeCount says, so out needs
    // room for at most that many.
    for (i32 i = 0; i < count && i < PlayerProfiles::kCount; ++i) out[n++] = PlayerProfiles::active[i];
    return n;
}

}  // namespace

void WireScreens() {
    UiServices::playCue = PlayCue;
    UiServices::saveChanged = PlayerProfiles::ForEachLocal;
    UiServices::localPlayers = LocalPlayers;
    MainLoop::requestMode = MainLoop::EnterMode;
    UiServices::drawBackdrop = FrontendWipe::DrawBackdrop;
    UiServices::drawFront = FrontendWipe::DrawFront;
}

}  // namespace Game
