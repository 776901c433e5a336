/*
 * Defines the switches for sound and streaming, both on at first, and a flag that Init sets.
 */
#include "sound/sound.h"

#include "core/tweak/tweak_kinds.h"

namespace Sound {

TweakBool enable("sound/enable", true);
TweakBool streamEnable("sound/stream/enable", true);

namespace {
bool g_initialised = false;
}

void Init() { g_initialised = true; }

void Update() {}

void StopSounds(u32) {
    if (!g_initialised) return;
}

}  // namespace Sound
