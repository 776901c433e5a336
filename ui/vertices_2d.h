// The two vertex layouts of 2D drawing and their reservation from the
// dynamic vertex rings.
#pragma once

#include "core/types.h"

struct PlainVertex2D {
    f32 x, y, z;
    u32 colour;
};
static_assert(sizeof(PlainVertex2D) == 16, "a format-0 dynamic vertex");

struct TexturedVertex2D {
    f32 x, y, z;
    u32 colour;
    f32 u, v;
};
static_assert(sizeof(TexturedVertex2D) == 24, "a format-1 dynamic vertex");

namespace Vertices2D {

// Triangle-list space for vertexCount vertices and indexCount indices in the
// pending batch; null when none could be had (nothing is drawn then).
// *base is the index of the first vertex.
PlainVertex2D* LockPlain(u32 vertexCount, u32 indexCount, u16** indices, u32* base);
TexturedVertex2D* LockTextured(u32 vertexCount, u32 indexCount, u16** indices, u32* base);
// Two triangles a, b, c and a, c, d (offsets from base) at indices.
void QuadIndices(u16* indices, u32 base, u32 a, u32 b, u32 c, u32 d);

}  // namespace Vertices2D
