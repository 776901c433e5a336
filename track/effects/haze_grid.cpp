/*
 * Cuts a view's picture into quads whose texture points wobble and whose alpha drops, then draws
 * them through the dynamic vertex batch. DrawHazeGrid takes the haze values out of the view's
 * words, Cut turns them into quads in fractions of the view, and Emit scales those into the screen
 * and texture rectangles. The same quads serve both passes, since each vertex carries one texture
 * point for the current frame and one for the previous. Register has to run before the scene
 * composition can reach the drawer through its hook.
 */
#include "track/effects/haze_grid.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "core/maths/random.h"
#include "core/shell/main_loop.h"
#include "core/shell/render_view.h"
#include "core/tweak/tweak_kinds.h"
#include "graphics/device.h"
#include "graphics/dynamic_vertices.h"
#include "graphics/effects/view_drawers.h"
#include "graphics/render_flags.h"
#include "graphics/render_frame.h"
#include "graphics/render_target.h"

namespace HazeGrid {

namespace {

// Gives -1 to just under 1: a low byte of 0 becomes -1, 128 becomes 0 and 255 becomes 127/128.
f32 Wobble(Random& random) { return (f32(random.Next() & 255u) - 128.0f) / 128.0f; }

struct ComposeVertex {
    f32 x, y, z;
    u32 colour;
    f32 u, v;
};
static_assert(sizeof(ComposeVertex) == 24, "a format-1 dynamic vertex");

// The quads as format-1 vertices: the current frame's points at each
// vertex's alpha, or the previous frame's at the view's alpha.
void Emit(const std::vector<Quad>& quads, const Render::ComposeRects& rects, u32 colour, i32 viewAlpha,
          bool previousFrame, bool showGrid) {
    for (const Quad& q : quads) {
        u16* indices = nullptr;
        u32 base = 0;
        auto* out =
            static_cast<ComposeVertex*>(Render::LockDynamicVertices(Render::kTriangles, 1, 4, 6, &indices, &base));
        // A failed lock ends the pass; the quads already written are still flushed by the caller.
        if (!out) break;
        for (u32 c = 0; c < 4; ++c) {
            const Vertex& v = q.corners[c];
            const i32 alpha = previousFrame ? viewAlpha : v.alpha;
            const u32 a = u32(alpha < 0 ? 0 : alpha > 255 ? 255 : alpha);
            out[c].x = rects.screen[0] + (rects.screen[1] - rects.screen[0]) * v.x;
            out[c].y = rects.screen[2] + (rects.screen[3] - rects.screen[2]) * v.y;
            out[c].z = 0.0f;
            // The grid shown: each vertex's alpha as its colour, opaque (half
            // of it, which the doubling modulation makes the picture's own
            // brightness at full alpha).
            const u32 grey = a >> 1;
            out[c].colour = showGrid ? (0xFF000000u | grey << 16 | grey << 8 | grey) : ((colour & 0xFFFFFFu) | a << 24);
            const f32 u = previousFrame ? v.pu : v.u, t = previousFrame ? v.pv : v.v;
            out[c].u = rects.texture[0] + (rects.texture[1] - rects.texture[0]) * u;
            out[c].v = rects.texture[2] + (rects.texture[3] - rects.texture[2]) * t;
        }
        // The indices count from the quad's first vertex in the batch and make two triangles that
        // share the diagonal from corner 0 to corner 2.
        const u16 b = u16(base);
        const u16 corners[6] = {b, u16(b + 1), u16(b + 2), b, u16(b + 2), u16(b + 3)};
        std::memcpy(indices, corners, sizeof corners);
    }
}

}  // namespace

f32 RowWeight(i32 row, f32 centre, f32 falloff) {
    // The weight falls in a straight line with the distance from the focus. With centre 0.5 and
    // falloff 2, row 4 weighs 1, row 2 weighs 0.5, and rows 0 and 8 weigh 0.
    const f32 w = 1.0f - std::fabs(f32(row) / f32(kRows) - centre) * falloff;
    return w > 0.0f ? w : 0.0f;
}

std::vector<Quad> Cut(f32 amount, f32 centre, f32 falloff, i32 alpha, i32 step) {
    std::vector<Quad> quads;
    // The negated test also sends a NaN amount to the plain quad.
    if (!(amount > 0.0f)) {
        quads.push_back({{{0, 0, 0, 0, alpha, 0, 0},
                          {1, 0, 1, 0, alpha, 1, 0},
                          {1, 1, 1, 1, alpha, 1, 1},
                          {0, 1, 0, 1, alpha, 0, 1}}});
        return quads;
    }
    Vertex grid[kRows + 1][kColumns + 1];
    Random random;
    // Seeded by the step, so drawing the same step again gives the same wobble. The numbers are
    // used in row and column order, so changing the loops or skipping other vertices changes the
    // whole pattern.
    random.state = u64(i64(step));
    const bool current = Haze::currentFrame.Get(), previous = Haze::prevFrame.Get();
    const f32 hwobble = Haze::hwobble.Get(), vwobble = Haze::vwobble.Get(), blur = f32(Haze::blur.Get());
    for (i32 row = 0; row <= kRows; ++row) {
        const f32 w = RowWeight(row, centre, falloff);
        for (i32 column = 0; column <= kColumns; ++column) {
            Vertex& v = grid[row][column];
            v.x = v.u = v.pu = f32(column) / f32(kColumns);
            v.y = v.v = v.pv = f32(row) / f32(kRows);
            v.alpha = alpha;
            // The strength is 0 at columns 0 and 24, half at column 6 and full at column 12, times
            // the amount and the row's weight.
            const f32 k = (1.0f - 2.0f * std::fabs(f32(column) / f32(kColumns) - 0.5f)) * amount * w;
            if (!(k > 0.0f)) continue;
            const f32 faded = std::fmin(std::fmax(255.0f - blur * k, 0.0f), 255.0f);
            // With blur 200 and k 0.5 the vertex fades to 155. The lower of the two alphas stays,
            // so haze does not make a fading view more opaque.
            if (i32(faded) < v.alpha) v.alpha = i32(faded);
            if (current) {
                v.u += Wobble(random) * hwobble * k;
                v.v += Wobble(random) * vwobble * k;
            }
            if (previous) {
                v.pu += Wobble(random) * hwobble * k;
                v.pv += Wobble(random) * vwobble * k;
            }
        }
    }
    for (i32 row = 0; row < kRows; ++row) {
        // With no weight on either vertex row nothing there has moved or faded, so one quad across
        // the view shows the same as 24 would.
        if (RowWeight(row, centre, falloff) == 0.0f && RowWeight(row + 1, centre, falloff) == 0.0f) {
            quads.push_back({{grid[row][0], grid[row][kColumns], grid[row + 1][kColumns], grid[row + 1][0]}});
            continue;
        }
        for (i32 column = 0; column < kColumns; ++column) {
            quads.push_back({{grid[row][column], grid[row][column + 1], grid[row + 1][column + 1],
                              grid[row + 1][column]}});
        }
    }
    return quads;
}

f32 Amount(const RenderView& view) { return std::bit_cast<f32>(view.words[1]); }

void Register() { Render::viewDrawers.hazeGrid = ViewFx::DrawHazeGrid; }

}  // namespace HazeGrid

namespace ViewFx {

using namespace HazeGrid;

void DrawHazeGrid(const RenderView& view, const Render::ComposeRects& rects, u32 colour) {
    const f32 focus = std::bit_cast<f32>(view.words[2]), falloff = std::bit_cast<f32>(view.words[3]);
    const i32 alpha = i32(colour >> 24);
    const std::vector<Quad> quads = Cut(Amount(view), focus, falloff, alpha, MainLoop::stepCount);
    const bool showGrid = Haze::showGrid.Get();
    Render::SetRenderFlags(0x11002u);
    // The previous frame first, at the view's own alpha: the current frame's
    // cells fade towards the middle column, and there the two frames mix.
    IDirect3DTexture9* previous = showGrid ? nullptr : Render::PreviousSceneTexture();
    // More than one quad means the view was cut, as a grid gives at least one quad for each of its
    // 8 rows.
    if (previous && quads.size() > 1) {
        Device::device->SetTexture(0, previous);
        Emit(quads, rects, colour, alpha, true, false);
        // Flushed while the previous picture is still on stage 0, before the scene target goes
        // back for the second pass.
        Render::FlushDynamicVertices(2);
        Device::device->SetTexture(0, Device::sceneTarget ? Device::sceneTarget->texture : nullptr);
    }
    Emit(quads, rects, colour, alpha, false, showGrid);
    Render::FlushDynamicVertices(2);
}

}  // namespace ViewFx
