#include "frontend/frontend_state.h"

#include "core/tweak/tweak_kinds.h"

namespace Frontend {

i32 returnState = kReturnNone;
u32 frameCounter = 0;
bool raceHasGhost = false;

f32 fadeLevel = 1.0f;

namespace {
TweakBool g_miniGamesUnlocked("debugcheat/minigames_unlocked", false);
}  // namespace

TweakBool& miniGamesUnlocked = g_miniGamesUnlocked;

}  // namespace Frontend
