#include "frontend/frontend_state.h"

#include "core/shell/log.h"
#include "core/tweak/tweak_kinds.h"
#include "sound/sound_stream.h"

namespace Frontend {

i32 returnState = kReturnNone;
u32 frameCounter = 0;
bool raceHasGhost = false;

f32 fadeLevel = 1.0f;

namespace {
TweakBool g_miniGamesUnlocked("debugcheat/minigames_unlocked", false);
// The music streams' kind the menus' music plays as.
constexpr u32 kMenuMusicKind = 1;
}  // namespace

TweakBool& miniGamesUnlocked = g_miniGamesUnlocked;

void PlayMenuMusic() {
    Log::Printf("Music: the menus' music\n");
    SoundStream::Play("frontend", kMenuMusicKind, 1, 0);
}

}  // namespace Frontend
