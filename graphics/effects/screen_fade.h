// The screen fade: one level that the race moves towards black or towards the
// picture, 8 of 255 a step, read as a brightness for its views and as a test
// for full black before it changes what is shown.
#pragma once

#include "core/types.h"

namespace ScreenFade {

// 0 shows the picture, 255 is black.
extern i32 level;
extern i32 target;

// Level and target black.
void Reset();
// Towards the picture.
void FadeIn();
// Towards black.
void FadeOut();
// One step towards the target (once per update step).
void Update();
// 1 - level / 255.
f32 Brightness();
// Black and staying black.
bool IsBlack();

}  // namespace ScreenFade
