// The mapped picture of the mosaic and kaleidoscope cheats: each view's
// finished picture is seen through a coordinate map, a small square target
// whose pixels say which point of the picture to show, tiled over the view
// and (for the kaleidoscope) turned and panned by slow oscillators.
//
// Register() lends DrawMapped to the scene composition at start.
#pragma once

#include <vector>

#include "core/types.h"
#include "graphics/effects/render_cheats.h"

class Texture;

namespace ViewFx {

// Oscillators in the order pan v, pan u, tile stretch, fan alpha, turn,
// tile size, square alpha, pattern alpha.
enum OscillatorIndex : u32 { kPanV, kPanU, kStretch, kFanAlpha, kTurn, kTileSize, kSquareAlpha, kPatternAlpha,
                             kOscillatorCount };
struct Oscillator {
    f32 phase, speed, amplitude, offset, scale, bias;
};
extern Oscillator oscillators[kOscillatorCount];
// The run step at which the oscillators were last advanced.
extern i32 lastUpdateStep;

// Puts the oscillators back to their start values.
void ResetOscillators();
// Advances one oscillator by the steps since the last update (none when more
// than 8 have passed) and gives its value.
f32 Advance(Oscillator& o, i32 step);

// One triangle of the coordinate map: positions in map space (0..1, y
// down) and at each corner the picture point it shows as the colour bytes
// (x, y) and the alpha.
struct MapTriangle {
    f32 x[3], y[3];
    u8 u[3], v[3];
    u8 alpha;
};
// The layers the map is built from, after the base: the pattern's, the
// identity quad's, the turned square's and the fan's alpha.
struct MapAlphas {
    i32 pattern, identity, square, fan;
};
// The kaleidoscope's alphas from the square, fan and pattern values.
MapAlphas KaleidoscopeAlphas(f32 square, f32 fan, f32 pattern);
// The map's triangles after the base quad, in drawing order.
std::vector<MapTriangle> MapTriangles(const MapAlphas& alphas, f32 turn);

// How the map lies over the view.
struct MapMotion {
    f32 panU, panV;
    f32 tileW, tileH;  // of a view 240 units tall (a share of the view, not pixels)
    f32 turn;
};
// The motion for this use (advances the kaleidoscope's oscillators).
MapMotion Motion(bool kaleidoscope, i32 step, MapAlphas* alphas, f32* squareTurn);
// The dead zones of the pan and the stretch.
f32 PanDeadZone(f32 x);
f32 StretchDeadZone(f32 x);

// Draws one view through the map (the scene composition's mapped drawer).
void DrawMapped(Texture* picture, const Render::ComposeRects& rects, i32 r, i32 g, i32 b, i32 alpha,
                bool kaleidoscope);

// Lends DrawMapped to the scene composition.
void Register();

}  // namespace ViewFx
