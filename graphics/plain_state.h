// The draw state of dynamic 2D primitives: plain vertex colours, or one
// texture modulated by them (the textured colours at half strength, as the
// modulate-2x stages expect), fog and lighting off, and the orthographic
// camera of the 2D layer.
#pragma once

#include "core/types.h"

class Texture;

namespace Render {

// Binds the texture (or none: untextured) on stage 0 with its stage and
// pixel-shader set-up. The states reach the device at once.
void SetPlainState(const Texture* texture);
// Applies a pending draw state before a batch is flushed. SetPlainState
// sends its states at once, so there is nothing left to apply.
void CommitState();
// The orthographic camera of the box left..right x top..bottom; with wide
// and a wide screen the horizontal range grows by an eighth of its width on
// each side.
void SetCamera(f32 left, f32 right, f32 top, f32 bottom, f32 nearZ, f32 farZ, bool wide);

}  // namespace Render
