// The vertex-shader constant cache: 96 registers of four floats mirrored in
// memory, of which only a dirty range goes to the device, in one call.
#pragma once

#include "core/types.h"

namespace Render {

constexpr u32 kVertexConstantRegisters = 96;

// Marks registers first..first+count-1 dirty and returns them for writing;
// atOnce (or a pending atOnce) uploads what is dirty first. Null for a range
// outside the cache.
f32* MarkVertexRange(u32 first, u32 count, bool atOnce = false);
// Writes one register (x, y, z, w) and marks it.
void PutVertexConstant(u32 reg, f32 x, f32 y, f32 z, f32 w);
// Uploads the dirty range.
void FlushVertexConstants();
// The start values: nothing dirty, c0 = (0, 1, 2, 768), c1 = (0.5 with
// "dx/modulate_2x" on, else 1; 0; 0; 0), c14 = (0.5, 0.25, 0, 0), all
// three marked for upload.
void ResetVertexConstants();
// Register r of the mirror (tests).
const f32* VertexConstant(u32 reg);

}  // namespace Render
