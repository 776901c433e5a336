// Letting go of an owned looping voice: it fades out over steps update
// steps (at least one) and is given back, and the owner's pointer cleared;
// the voice plays its fade to the end by itself.
#pragma once

#include "sound/voice.h"

namespace Sound {

inline void LetGo(Voice*& v, f32 steps) {
    if (!v) return;
    v->FadeOut(steps > 0.0f ? steps : 1.0f);
    v->Release();
    v = nullptr;
}

}  // namespace Sound
