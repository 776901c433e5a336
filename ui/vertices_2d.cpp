/*
 * Reserves typed vertex space for 2D triangles and writes quad indices. A caller locks first,
 * checks for null, then fills the vertices and passes the returned base to QuadIndices.
 */
#include "ui/vertices_2d.h"

#include "graphics/dynamic_vertices.h"

namespace Vertices2D {

PlainVertex2D* LockPlain(u32 vertexCount, u32 indexCount, u16** indices, u32* base) {
    return static_cast<PlainVertex2D*>(
        Render::LockDynamicVertices(Render::kTriangles, 0, vertexCount, indexCount, indices, base));
}

TexturedVertex2D* LockTextured(u32 vertexCount, u32 indexCount, u16** indices, u32* base) {
    return static_cast<TexturedVertex2D*>(
        Render::LockDynamicVertices(Render::kTriangles, 1, vertexCount, indexCount, indices, base));
}

void QuadIndices(u16* indices, u32 base, u32 a, u32 b, u32 c, u32 d) {
    // With base 4 and corners 0 to 3 the indices are 4, 5, 6 and 4, 6, 7. Each sum must fit 16
    // bits, as the cast drops the higher ones.
    indices[0] = u16(base + a);
    indices[1] = u16(base + b);
    indices[2] = u16(base + c);
    indices[3] = u16(base + a);
    indices[4] = u16(base + c);
    indices[5] = u16(base + d);
}

}  // namespace Vertices2D
