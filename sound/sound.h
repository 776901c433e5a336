// The sound system as the rest of the game calls it.
#pragma once

#include "core/types.h"

class TweakBool;

namespace Sound {

// "sound/enable" and "sound/stream/enable": output and streaming stop when off.
extern TweakBool enable;
extern TweakBool streamEnable;

void Init();
// The per-step sound update.
void Update();
// Stops voices by flag bits: 1 plain samples, 2 other samples and listener
// loops, 4 every stream. Does nothing before Init.
void StopSounds(u32 flags);

}  // namespace Sound
