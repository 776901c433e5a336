/*
 * Moves a darkness level towards a target in fixed steps and turns it into a brightness.
 */
#include "graphics/effects/screen_fade.h"

namespace ScreenFade {

i32 level = 255;
i32 target = 255;

namespace {
constexpr i32 kStep = 8;
}

void Reset() { level = target = 255; }

void FadeIn() { target = 0; }

void FadeOut() { target = 255; }

void Update() {
    if (target > level) {
        // From 248 the sum 256 is held at 255, so a full fade takes 32 steps either way.
        level = level + kStep > 255 ? 255 : level + kStep;
    } else if (target < level) {
        level = level - kStep < 1 ? 0 : level - kStep;
    }
}

f32 Brightness() { return 1.0f - f32(level) / 255.0f; }

bool IsBlack() { return level == 255 && target == 255; }

}  // namespace ScreenFade
