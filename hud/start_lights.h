// The start lights: the circuit's start-lights picture in a wobbling window
// while the lights count down, with halos over the lamps and, in network
// races, the caption of the scoring mode.
#pragma once

#include "core/types.h"
#include "ui/colour.h"

class HudOverlay;
class Texture;

namespace StartLights {

HudOverlay* Overlay();

// The picture's window (texture coordinates) and its velocity.
struct Window {
    f32 minX = 0.1f, minY = 0.1f, maxX = 0.9f, maxY = 0.9f;
    f32 velocityX = 0.0f, velocityY = 0.0f;
};

// One step of the wobble: moved by its velocity, pulled back towards the
// centre, pushed by r1 and r2 (-1..1), then kept inside the texture.
void Wobble(Window& window, f32 r1, f32 r2);
// The lights' alpha at a race frame in a start phase for a HUD fade level.
f32 Alpha(i32 raceFrame, i32 phase, f32 fadeLevel);
// The scoring label's size factor, height shift and alpha (0..1) at a race
// frame; false when nothing shows.
bool LabelAt(i32 raceFrame, f32* size, f32* shiftY, f32* alpha);

// Whether the lights were drawn this frame (the map and the messages keep
// clear of them).
extern bool showing;
extern Texture* halo;
extern Window window;

}  // namespace StartLights
