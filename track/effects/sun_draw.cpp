/*
 * Queues coloured and textured shapes for drawing. Each shape locks room in the dynamic vertices,
 * writes its corners and indices there and returns; the caller has to flush to get them drawn, and
 * a failed lock drops the shape.
 */
#include "track/effects/sun_draw.h"

#include <cstring>

#include "core/shell/render_view.h"
#include "graphics/dynamic_vertices.h"

namespace SunDraw {

namespace {

struct PlainVertex {
    f32 x, y, z;
    u32 colour;
};
struct TexVertex {
    f32 x, y, z;
    u32 colour;
    f32 u, v;
};
// The format number passed to LockDynamicVertices implies the vertex size, so these structs can't
// change on their own.
static_assert(sizeof(PlainVertex) == 16 && sizeof(TexVertex) == 24, "dynamic formats 0 and 1");

i32 Clamp(i32 v) { return v < 0 ? 0 : v > 255 ? 255 : v; }

}  // namespace

u32 Pack(i32 r, i32 g, i32 b, i32 a) {
    return u32(Clamp(a)) << 24 | u32(Clamp(r)) << 16 | u32(Clamp(g)) << 8 | u32(Clamp(b));
}

void FadeColour(i32 viewIndex, f32 out[3]) {
    const RenderView* view = RenderView::Get(viewIndex);
    if (!view) {
        out[0] = out[1] = out[2] = 1.0f;
        return;
    }
    // Capped first, as 255 - fade is unsigned and would wrap; a fade of 51 gives k = 0.8.
    const u32 fade = view->words[0] > 255 ? 255 : view->words[0];
    const f32 k = f32(255 - fade) / 255.0f;
    out[0] = view->r * k;
    out[1] = view->g * k;
    out[2] = view->b * k;
}

void Triangle(const Vec3 (&p)[3], const u32 (&colour)[3]) {
    u16* indices = nullptr;
    u32 base = 0;
    auto* v = static_cast<PlainVertex*>(Render::LockDynamicVertices(Render::kTriangles, 0, 3, 3, &indices, &base));
    if (!v) return;
    for (int k = 0; k < 3; ++k) {
        v[k] = PlainVertex{p[k].x, p[k].y, p[k].z, colour[k]};
        // base is where the locked vertices start, so indices count from there and not from 0.
        indices[k] = u16(base + u32(k));
    }
}

void TexturedTriangle(const Vec3 (&p)[3], const u32 (&colour)[3], const f32 (&uv)[3][2]) {
    u16* indices = nullptr;
    u32 base = 0;
    auto* v = static_cast<TexVertex*>(Render::LockDynamicVertices(Render::kTriangles, 1, 3, 3, &indices, &base));
    if (!v) return;
    for (int k = 0; k < 3; ++k) {
        v[k] = TexVertex{p[k].x, p[k].y, p[k].z, colour[k], uv[k][0], uv[k][1]};
        indices[k] = u16(base + u32(k));
    }
}

void Quad(const Vec3 (&p)[4], u32 colour) {
    u16* indices = nullptr;
    u32 base = 0;
    auto* v = static_cast<PlainVertex*>(Render::LockDynamicVertices(Render::kTriangles, 0, 4, 6, &indices, &base));
    if (!v) return;
    for (int k = 0; k < 4; ++k) v[k] = PlainVertex{p[k].x, p[k].y, p[k].z, colour};
    const u16 b = u16(base);
    // Two triangles share the diagonal from corner 0 to 2; a base of 10 gives 10 11 12 and 10 12
    // 13.
    const u16 corners[6] = {b, u16(b + 1), u16(b + 2), b, u16(b + 2), u16(b + 3)};
    std::memcpy(indices, corners, sizeof corners);
}

}  // namespace SunDraw
