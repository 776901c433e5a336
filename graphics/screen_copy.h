// The screen copy: a power-of-two texture at least the screen's size that
// holds a copy of what a view drew, for the effects that show the picture
// again bent (the rain drops on the lens refract it, the wet road mirrors
// it about the horizon). Made once at game initialisation and kept for the
// run; a device without room for it has none, and its users fall back to
// their plain drawing.
#pragma once

#include "core/types.h"

class RenderTarget;
class Texture;

namespace ScreenCopy {

// Makes the copy for the current video mode (the back buffer's size rounded
// up to powers of two, each side at most 2048); a second call keeps the
// first copy when it is still large enough.
void Create();
// The copy's target, or null when there is none (no device, a failed
// allocation, a screen larger than the largest copy).
RenderTarget* Target();
// The copy as a texture for the drawing state; null without a copy.
Texture* AsTexture();
// Copies the bound colour target (the screen or the scene target) into the
// top left of the copy; false when nothing was copied.
bool Capture();
// The frames' count of the last successful capture (0 before any).
u32 Captures();
// How much of the copy the screen fills: screen width / copy width and
// screen height / copy height (1 without a copy).
f32 ScaleU();
f32 ScaleV();
// The smallest power of two at least n (1 for n below 1).
i32 PowerOfTwoAtLeast(i32 n);
// Forgets the copy without releasing it (tests, after the memory level
// that owned it was popped).
void Forget();

}  // namespace ScreenCopy
