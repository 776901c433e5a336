// The heat haze over a view's picture: while the view has haze its plain
// copy is cut into a grid of 8 rows by 24 columns whose vertices fade and
// wobble, most in the middle column and the focus row, not at all at the
// left and right edges. A view without haze is one quad. With
// "display/haze/prev_frame" on the previous frame's picture lies under the
// faded grid, wobbled by the same rule, so the haze mixes the two frames.
#pragma once

#include <vector>

#include "core/types.h"
#include "graphics/effects/render_cheats.h"

struct RenderView;

namespace HazeGrid {

constexpr i32 kRows = 8, kColumns = 24;

// A vertex of the grid: its place across the view (0..1 from the top-left
// corner), the point of the picture it shows in the same terms, the point
// of the previous frame's picture it shows, and its alpha.
struct Vertex {
    f32 x, y, u, v;
    i32 alpha;
    f32 pu = 0.0f, pv = 0.0f;
};
// A quad, corners top-left, top-right, bottom-right, bottom-left.
struct Quad {
    Vertex corners[4];
};

// The quads for a haze amount, focus row (0..1 down the view) and falloff,
// the view's alpha and the run step that seeds the wobble.
std::vector<Quad> Cut(f32 amount, f32 centre, f32 falloff, i32 alpha, i32 step);
// The weight of vertex row `row` (0..8).
f32 RowWeight(i32 row, f32 centre, f32 falloff);

// The haze amount, focus and falloff the race views leave in a view.
f32 Amount(const RenderView& view);

// Lends ViewFx::DrawHazeGrid to the scene composition.
void Register();

}  // namespace HazeGrid

namespace ViewFx {
// Draws one view's plain copy as the grid under the composition's state
// (the scene target on stage 0, the plain copy's shader); colour is the
// view's vertex colour.
void DrawHazeGrid(const RenderView& view, const Render::ComposeRects& rects, u32 colour);
}  // namespace ViewFx
