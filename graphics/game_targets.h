// The three render targets made at game initialisation and kept for the run:
// the shared target (reflections, livery logos), the square working target
// (detail blur, logos) and a small 128 x 64 one; beside them the picture
// cheats' coordinate map and the rain drops' picture.
#pragma once

#include "graphics/render_target.h"

namespace GameTargets {

// Null where the allocation failed.
extern RenderTarget* targets[3];
// The target drawing code borrows by default: the first one.
extern RenderTarget* shared;
// The coordinate map of the mosaic and kaleidoscope cheats, square, made
// with the three (null where the allocation failed).
extern RenderTarget* coordinateMap;
// The picture the rain drops on the lens refract: the view copied upright
// over the whole target (null where the allocation failed).
extern RenderTarget* droplet;
// The second target's base flags (its flags masked with 0x80FF).
extern i32 workingBaseFlags;

// A target of width x height from the main memory context (its level owns
// it); null when the memory runs out.
RenderTarget* Make(i32 width, i32 height, bool ownDepth, bool mipmapped);

// Makes the three targets (and the speed blur's) from the base heap, each
// side at most "display/texture/maxsize".
void Create();

}  // namespace GameTargets
