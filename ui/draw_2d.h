// The 2D drawing state: the mode (none, untextured, textured) whose batch
// of dynamic vertices is pending, the texture bound for textured drawing,
// the global 2D alpha factor and the pin that keeps a pass to one kind.
// Screen units: x 0 (left) to 1 (right), y 0 (top) to 0.75 (bottom); every
// 2D vertex has z = 0.1.
#pragma once

#include "core/types.h"

class Texture;

namespace Ui2D {

enum Mode : u32 { kNone = 0, kUntextured = 1, kTextured = 2 };

// The global alpha factor (1 at reset) and the vertex depth (0.1).
extern f32 alphaFactor;
extern f32 depth;

// Alpha 1, depth 0.1, mode none, pin off, no texture; ends no batch.
void Reset();
// Ends the current mode and begins another when they differ.
void SetMode(u32 mode);
// Sets the mode and pins it: rectangles and lines then draw only in mode 1,
// text and sprites only in mode 2.
void SetModePinned(u32 mode);
u32 GetMode();
bool IsUntextured();
bool IsTextured();
bool IsPinned();
// Ends the current mode (commit and flush) and sets none.
void End();
// Textured mode: binds the texture, flushing first when another is bound.
void SetTexture(const Texture* texture);
const Texture* BoundTexture();
// End, then the orthographic screen camera (Flip: widened on a wide screen).
void SetOrtho43();
void SetOrtho43Flip();

// Whether a draw of the kind may go on while the mode is pinned.
inline bool MayDrawUntextured() { return !IsPinned() || GetMode() == kUntextured; }
inline bool MayDrawTextured() { return !IsPinned() || GetMode() == kTextured; }

// Mode changes that flushed a batch since start (tests and benchmarks).
u64 Flushes();

}  // namespace Ui2D
