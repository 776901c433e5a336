// The view drawers that the track's picture effects lend the scene
// composition. The composition lives here, the effects a floor up: the track
// fills this table at start, and a cheat whose drawer is missing keeps the
// plain copy.
#pragma once

#include "core/types.h"
#include "graphics/effects/render_cheats.h"

class Texture;
struct RenderView;

namespace Render {

// Draws one view of the picture through the coordinate map (the mosaic and
// kaleidoscope cheats); the view's colour bytes and alpha as the passes get
// them. Draws and flushes its own geometry.
using MappedViewDrawer = void (*)(Texture* picture, const ComposeRects& rects, i32 r, i32 g, i32 b, i32 alpha,
                                  bool kaleidoscope);

// Draws one view's plain copy as the heat haze's grid while the view has
// haze (its words 1 to 3: amount, focus row and falloff as float bits),
// under the plain copy's state; colour is the view's vertex colour.
using HazeViewDrawer = void (*)(const RenderView& view, const ComposeRects& rects, u32 colour);

// Draws one view of the picture with the pop video cheat's current look;
// draws and flushes its own geometry.
using PopViewDrawer = void (*)(Texture* picture, const ComposeRects& rects, i32 r, i32 g, i32 b, i32 alpha);

struct ViewDrawers {
    MappedViewDrawer mapped = nullptr;
    PopViewDrawer pop = nullptr;
    HazeViewDrawer hazeGrid = nullptr;
};

extern ViewDrawers viewDrawers;

}  // namespace Render
