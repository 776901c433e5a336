#include "sound/sound.h"

namespace Sound {

bool enable = true;
bool streamEnable = true;

namespace {
bool g_initialised = false;
}

void Init() { g_initialised = true; }

void Update() {}

void StopSounds(u32) {
    if (!g_initialised) return;
}

}  // namespace Sound
