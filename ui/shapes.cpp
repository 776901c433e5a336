/*
 * Turns rectangles, free quads and polylines into untextured quads in the 2D vertex buffer. The
 * rectangle calls end in DrawEx, which slants the corners, cuts the band at the split and writes
 * two quads; the line calls describe their points in a LineStripFrame and pass it to EmitLineStrip
 * once for each strip. Drawing first asks Ui2D for leave, then sets the mode, then locks vertices,
 * and draws nothing when leave or lock is refused.
 */
#include "ui/shapes.h"

#include <cmath>

#include "graphics/render_flags.h"
#include "ui/clip.h"
#include "ui/draw_2d.h"
#include "ui/vertices_2d.h"

namespace UiRect {

// A box 0.18188144 high gives s = 0.1. Flags 1 and 8 together make a parallelogram inside the box,
// 2 and 16 one that sticks out by s at each end, and 4 with 32 leaves the middle of each end in
// place.
void SlantedCorners(const Vec2& topLeft, const Vec2& bottomRight, u32 flags, Vec2 corners[4]) {
    const f32 s = (bottomRight.y - topLeft.y) / kSlantRatio;
    corners[0] = {topLeft.x, topLeft.y};
    corners[1] = {bottomRight.x, topLeft.y};
    corners[2] = {bottomRight.x, bottomRight.y};
    corners[3] = {topLeft.x, bottomRight.y};
    if (flags & 1) {
        corners[0].x += s;
    } else if (flags & 2) {
        corners[3].x -= s;
    } else if (flags & 4) {
        corners[0].x += s / 2;
        corners[3].x -= s / 2;
    }
    if (flags & 8) {
        corners[2].x -= s;
    } else if (flags & 16) {
        corners[1].x += s;
    } else if (flags & 32) {
        corners[1].x += s / 2;
        corners[2].x -= s / 2;
    }
}

void Draw(const Vec2& topLeft, const Vec2& bottomRight, const Colour& colour, u32 flags) {
    DrawEx(topLeft, bottomRight, colour, colour, 0.0f, flags);
}

void DrawEx(const Vec2& topLeft, const Vec2& bottomRight, const Colour& a, const Colour& b, f32 split, u32 flags) {
    if (!Ui2D::MayDrawUntextured()) return;
    Ui2D::SetMode(Ui2D::kUntextured);
    Vec2 c[4];
    SlantedCorners(topLeft, bottomRight, flags, c);
    // The cut is placed on the top and bottom edges separately, so it leans with slanted ends. A
    // split of 0 leaves the first quad no width and the gradient fills the band.
    const Vec2 topSplit{c[0].x + (c[1].x - c[0].x) * split, c[0].y};
    const Vec2 bottomSplit{c[3].x + (c[2].x - c[3].x) * split, c[3].y};
    const u32 ca = Colour::VertexWord(a, Ui2D::alphaFactor), cb = Colour::VertexWord(b, Ui2D::alphaFactor);
    u16* indices = nullptr;
    u32 base = 0;
    PlainVertex2D* v = Vertices2D::LockPlain(8, 12, &indices, &base);
    if (!v) return;
    const f32 z = Ui2D::depth;
    v[0] = {c[0].x, c[0].y, z, ca};
    v[1] = {topSplit.x, topSplit.y, z, ca};
    v[2] = {bottomSplit.x, bottomSplit.y, z, ca};
    v[3] = {c[3].x, c[3].y, z, ca};
    v[4] = {topSplit.x, topSplit.y, z, ca};
    v[5] = {c[1].x, c[1].y, z, cb};
    v[6] = {c[2].x, c[2].y, z, cb};
    v[7] = {bottomSplit.x, bottomSplit.y, z, ca};
    Vertices2D::QuadIndices(indices, base, 0, 1, 2, 3);
    Vertices2D::QuadIndices(indices + 6, base, 4, 5, 6, 7);
}

void WashScreen(const Colour& colour) {
    using namespace RenderFlags;
    const u32 saved = Render::GetRenderFlags();
    Ui2D::SetOrtho43();
    Render::SetRenderFlags(kNoCull | kDepthModeOff | BlendMode(1), kAll);
    Draw(Vec2{0.0f, 0.0f}, Vec2{1.0f, 0.75f}, colour, 0);
    // End comes before the saved flags go back, so the 2D pass closes while the wash's flags still
    // hold.
    Ui2D::End();
    Render::SetRenderFlags(saved, kAll);
}

void DrawQuad(const Vec2 corners[4], const Colour& colour) {
    if (!Ui2D::MayDrawUntextured()) return;
    Ui2D::SetMode(Ui2D::kUntextured);
    u16* indices = nullptr;
    u32 base = 0;
    PlainVertex2D* v = Vertices2D::LockPlain(4, 6, &indices, &base);
    if (!v) return;
    const u32 c = Colour::VertexWord(colour, Ui2D::alphaFactor);
    for (u32 i = 0; i < 4; ++i) v[i] = {corners[i].x, corners[i].y, Ui2D::depth, c};
    Vertices2D::QuadIndices(indices, base, 0, 1, 2, 3);
}

void DrawClipped(const Vec2& topLeft, const Vec2& bottomRight, const Vec2& clipMin, const Vec2& clipMax,
                 const Colour& colour, u32 flags) {
    DrawExClipped(topLeft, bottomRight, clipMin, clipMax, colour, colour, 0.0f, flags);
}

void DrawExClipped(const Vec2& topLeft, const Vec2& bottomRight, const Vec2& clipMin, const Vec2& clipMax,
                   const Colour& a, const Colour& b, f32 split, u32 flags) {
    // Copies, because at() below still measures from the unclipped band.
    Vec2 min = topLeft, max = bottomRight;
    if (!UiClip::Rect(min, max, clipMin, clipMax)) return;
    const f32 width = bottomRight.x - topLeft.x;
    auto at = [&](f32 x) {
        Colour c;
        // A band of no width takes colour A instead of dividing by zero. With red going from 0 to
        // 200, a new end a quarter of the way along gets 50.
        const f32 t = width != 0.0f ? (x - topLeft.x) / width : 0.0f;
        auto mix = [t](u8 p, u8 q) { return u8(i32(f32(p) + (f32(q) - f32(p)) * t)); };
        return Colour::Set(c, mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b), mix(a.a, b.a));
    };
    DrawEx(min, max, at(min.x), at(max.x), split, flags);
}

}  // namespace UiRect

namespace UiLine {

namespace {

// The strip's points (the first again at the end when closed) and the unit
// normal at each: that of the segment to the next point; the last point
// keeps the previous segment's. Worked out as the vertices are written, so
// a draw allocates nothing.
struct LineStripFrame {
    const Vec2* points;
    u32 count;   // points given
    u32 length;  // points of the strip
    const Vec2& At(u32 i) const { return points[i < count ? i : 0]; }
    Vec2 Normal(u32 i) const {
        // BuildLineStrip guarantees a length of at least 2, so length - 2 cannot wrap. In a closed
        // strip the last point takes the closing segment's normal.
        if (i + 1 >= length) i = length - 2;
        const Vec2& a = At(i);
        const Vec2& b = At(i + 1);
        const f32 dx = b.x - a.x, dy = b.y - a.y;
        const f32 len = std::sqrt(dx * dx + dy * dy);
        // From (0, 0) to (3, 4) the normal is (-0.8, 0.6). Two equal points give a zero normal, so
        // both edges fall on the point.
        return len > 0.0f ? Vec2{-dy / len, dx / len} : Vec2{0.0f, 0.0f};
    }
};

bool BuildLineStrip(const Vec2* points, u32 count, u32 flags, LineStripFrame& frame) {
    if (!points || count < 2) return false;
    frame = {points, count, (flags & 1) ? count + 1 : count};
    return true;
}

// One strip between the offsets inner and outer along the normals, the
// inner edge in colour ci and the outer in co.
void EmitLineStrip(const LineStripFrame& frame, f32 inner, f32 outer, u32 ci, u32 co) {
    const u32 n = frame.length;
    u16* indices = nullptr;
    u32 base = 0;
    // Two vertices a point, two triangles a segment: four points need 8 vertices and 18 indices,
    // or 10 and 24 when closed.
    PlainVertex2D* v = Vertices2D::LockPlain(2 * n, 6 * (n - 1), &indices, &base);
    if (!v) return;
    const f32 z = Ui2D::depth;
    for (u32 i = 0; i < n; ++i) {
        const Vec2& p = frame.At(i);
        const Vec2 m = frame.Normal(i);
        v[2 * i] = {p.x + m.x * inner, p.y + m.y * inner, z, ci};
        v[2 * i + 1] = {p.x + m.x * outer, p.y + m.y * outer, z, co};
    }
    for (u32 i = 0; i + 1 < n; ++i) {
        // Inner, outer, next outer, next inner: 0, 1, 3, 2 for the first segment goes round the
        // quad without crossing.
        Vertices2D::QuadIndices(indices + 6 * i, base, 2 * i, 2 * i + 1, 2 * i + 3, 2 * i + 2);
    }
}

}  // namespace

void DrawStrip(const Vec2* points, u32 count, f32 thickness, const Colour& colour, u32 flags) {
    if (!Ui2D::MayDrawUntextured()) return;
    Ui2D::SetMode(Ui2D::kUntextured);
    LineStripFrame frame;
    if (!BuildLineStrip(points, count, flags, frame)) return;
    const u32 c = Colour::VertexWord(colour, Ui2D::alphaFactor);
    EmitLineStrip(frame, thickness, -thickness, c, c);
}

void DrawFeathered(const Vec2* points, u32 count, f32 halfWidth, f32 feather, const Colour& a, const Colour& b,
                   const Colour& c, u32 flags) {
    if (!Ui2D::MayDrawUntextured()) return;
    Ui2D::SetMode(Ui2D::kUntextured);
    LineStripFrame frame;
    if (!BuildLineStrip(points, count, flags, frame)) return;
    const u32 ca = Colour::VertexWord(a, Ui2D::alphaFactor), cb = Colour::VertexWord(b, Ui2D::alphaFactor),
              cc = Colour::VertexWord(c, Ui2D::alphaFactor);
    // With halfWidth 2 and feather 1 the strips run from 2 to -2, -2 to -3 and 3 to 2 along the
    // normal. Each goes from the higher offset to the lower, which keeps the same winding, and
    // neighbours share colour A where they meet.
    EmitLineStrip(frame, halfWidth, -halfWidth, ca, ca);
    EmitLineStrip(frame, -halfWidth, -(halfWidth + feather), ca, cb);
    EmitLineStrip(frame, halfWidth + feather, halfWidth, cc, ca);
}

}  // namespace UiLine
