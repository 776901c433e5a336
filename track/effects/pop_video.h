// The pop video cheat: each view's finished picture shown like a music
// video, cut into panels, recoloured and shaken to a steady beat, each view
// taking a new look every few seconds. Tick keeps the beat once a step,
// DrawView draws a view for the scene composition, CameraShake tells the
// race cameras how far to tilt.
//
// Register() lends DrawView to the scene composition at start.
#pragma once

#include "core/types.h"
#include "graphics/effects/render_cheats.h"

class Texture;
class TweakFloat;
class TweakInt;

namespace Pop {

constexpr i32 kViews = 4;

// What a view's look switches on.
struct Look {
    bool panelShift = false;
    bool colourMatrix = false;
    bool splitPanels = false;
    bool shake = false;
};

struct State {
    i32 beatTimer = 0;    // steps since the last beat
    i32 effectTimer = 0;  // steps since the look began
    i32 effectCount = 0;  // looks so far
    Look looks[kViews];
};
extern State state;

extern TweakInt maxBeatTime;
extern TweakInt maxEffectTime;

// Whether the effect can run now: the cheat on, sketch off, pixel shaders
// on and the scene composed from per-view pictures.
bool Running();

// One simulation step: the beat, and a new look when its time is up.
void Tick();
// The step with its inputs given (tests): the game's flags word and the
// run's step counter.
void TickWith(u32 flags, i32 step);

// The tilt for a view's camera (0 unless the effect runs and the view's
// look shakes): +-sqrt(effect timer) x 0.04, the sign alternating between
// views and looks.
f32 CameraShake(i32 view);

// The 3 x 3 colour matrix of a look (rows of three).
void ColourMatrix(u32 seed, f32 out[3][3]);
// The split layout (0..4) of a look.
i32 SplitLayout(u32 seed);

// The texture rectangle of an opening look (ua, ub, va, vb in and out):
// a point at the centre on the look's first step, the whole rectangle from
// step 45.
void OpeningRect(i32 view, f32 rect[4]);

// One quad of a split layout: the screen rectangle (left, right, top,
// bottom in clip space) and the texture coordinates at its left, right,
// top and bottom edges.
struct Panel {
    f32 screen[4];
    f32 texture[4];
};
// The panels of layouts 0 to 3 for the rectangles; returns how many.
u32 SplitPanels(i32 layout, const Render::ComposeRects& rects, Panel out[9]);

// Draws one view's picture with the current look (the view index picks the
// look and the seeds; the composition passes 0 for every view).
void DrawView(i32 view, Texture* picture, u32 unused, const Render::ComposeRects& rects, i32 r, i32 g, i32 b,
              i32 alpha);

// Lends DrawView to the scene composition.
void Register();

}  // namespace Pop
