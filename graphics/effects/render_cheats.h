// The render cheats' screen passes: while the scene is drawn into the scene
// target and pixel shaders are on, the composition copies each view onto the
// back buffer through one of them instead of the plain copy. Each pass sets
// its pixel-shader constant and material state and leaves one quad pending;
// the composition flushes it with vertex kind 2.
//
// Also the settings of the full-screen haze pass ("display/haze/...").
#pragma once

#include "core/types.h"

class Texture;
class TweakBool;
class TweakFloat;
class TweakInt;

namespace Render {

// A view's rectangles: on the screen in clip space (left, right, top,
// bottom) and in the scene target (u left, u right, v top, v bottom).
struct ComposeRects {
    f32 screen[4];
    f32 texture[4];
};

void SketchPass(Texture* target, const ComposeRects& rects, i32 r, i32 g, i32 b, i32 alpha);
void EdgedPass(Texture* target, const ComposeRects& rects, i32 r, i32 g, i32 b, i32 alpha);
void EmbossPass(Texture* target, const ComposeRects& rects, i32 r, i32 g, i32 b, i32 alpha);
void ToonPass(Texture* target, const ComposeRects& rects, i32 r, i32 g, i32 b, i32 alpha);
void GrowColourPass(Texture* target, const ComposeRects& rects, i32 r, i32 g, i32 b, i32 alpha);
void KillColourPass(Texture* target, const ComposeRects& rects, i32 r, i32 g, i32 b, i32 alpha);

// The sketch pass's paper, loaded with the cheat files; null draws the
// pencil without paper.
extern Texture* sketchPaper;

// What the passes work out, for tests.
// The sketch paper's corner coordinates (top-left, top-right, bottom-right,
// bottom-left) and the step count since they were drawn (0..3).
struct PaperState {
    f32 corners[4][2];
    i32 age;
};
// Draws or keeps the paper coordinates for the current step.
PaperState UpdatePaper();
// Forgets the paper so that the next pass draws it afresh.
void ResetPaper();
// The sketch paper's brightness, the grow and kill constants.
f32 PaperBrightness();
f32 GrowColourConstant();
f32 KillColourConstant();
// The edged pass's edge colour at a step for the view's colour.
void EdgeColour(i32 step, i32 r, i32 g, i32 b, i32 out[3]);

}  // namespace Render

namespace Cheats {
extern TweakFloat sketchTiling;
}  // namespace Cheats

namespace Haze {
extern TweakBool showGrid;
extern TweakInt blur;
extern TweakBool currentFrame;
extern TweakBool prevFrame;
extern TweakFloat hwobble;
extern TweakFloat vwobble;
}  // namespace Haze
