/*
 * Hands game state from the main thread to the music stream thread. Publish reads the flags,
 * screens, settings and switches, lets FadeFor turn the first two into a fade direction, and
 * stores each value in its own shared field. The soundtrack folder name is a string, so it goes
 * through a buffer under a mutex, from which CopySoundtrack takes a copy.
 */
#include "sound/stream_inputs.h"

#include <cstring>
#include <mutex>

#include "career/saved_settings.h"
#include "core/shell/game_flags.h"
#include "core/shell/main_loop.h"
#include "core/text/str.h"
#include "core/tweak/owned_tweak.h"
#include "core/tweak/tweak_kinds.h"
#include "sound/sound.h"
#include "ui/screen_stack.h"

namespace StreamInputs {

Shared<u32> fade(kFadeUp);
Shared<i32> musicVolume(6);
Shared<i32> effectsVolume(10);
Shared<u32> quietCheat(0);
Shared<i32> step(0);
Shared<u32> on(0);

namespace {

std::mutex g_soundtrackLock;
char g_soundtrack[sizeof(SavedSettings::SoundOptions::soundtrack)] = {};

NamedSwitch g_quietCheat("cheats/render/brringadingding");

// The race's fading screen (shown while the race fades between its
// screens) is not built yet: the music fade never holds for it.
bool RaceFadingScreenShown() { return false; }

}  // namespace

Fade FadeFor(u32 gameFlags, bool freezingScreen, bool holdingScreen, bool raceFadingScreen) {
    const bool race = (gameFlags & 0x1) != 0;
    // Flag 0x10 rules out fading down, whatever else is set: flags 0x81 give down, 0x91 give up or
    // hold. Flag 0x80 works outside a race too, while the screens count only with 0x1. Down is
    // tested first and so wins over hold.
    if ((gameFlags & 0x10) == 0 && ((gameFlags & 0x80) != 0 || (race && (freezingScreen || holdingScreen)))) {
        return kFadeDown;
    }
    if (race && raceFadingScreen) return kFadeHold;
    return kFadeUp;
}

void Publish() {
    const u32 flags = Game::flags;
    const bool race = (flags & 0x1) != 0;
    // The screen stack is searched only during a race, as FadeFor ignores both answers otherwise.
    const bool freezing = race && ScreenStack::AnyScreenWithFlags(1, false);
    const bool holding = race && ScreenStack::AnyScreenWithFlags(16, true);
    fade.Set(FadeFor(flags, freezing, holding, race && RaceFadingScreenShown()));
    musicVolume.Set(SavedSettings::sound.musicVolume);
    effectsVolume.Set(SavedSettings::sound.effectsVolume);
    quietCheat.Set(g_quietCheat.On() ? 1 : 0);
    step.Set(MainLoop::stepCount);
    on.Set(Sound::enable.Get() && Sound::streamEnable.Get() ? 1 : 0);

    const char* chosen = SavedSettings::sound.soundtrack;
    std::lock_guard<std::mutex> hold(g_soundtrackLock);
    // The name is copied only when it differs from the one last published, so most steps hold the
    // lock just for a comparison.
    if (std::strncmp(g_soundtrack, chosen, sizeof g_soundtrack) != 0) {
        Str::CopyN(g_soundtrack, chosen, sizeof g_soundtrack);
    }
}

void CopySoundtrack(char* out, u32 size) {
    if (size == 0) return;
    std::lock_guard<std::mutex> hold(g_soundtrackLock);
    Str::CopyN(out, g_soundtrack, size);
}

}  // namespace StreamInputs
