// The lap counter (lap, laps, position, final-lap flag) and the lap-times
// box (current and best lap) of one viewport, and their compact forms for
// two to four viewports.
#pragma once

#include "core/types.h"

class HudOverlay;
class Texture;

namespace LapOverlays {

HudOverlay* Counter();
HudOverlay* Times();
HudOverlay* MultiCounter();
HudOverlay* MultiTimes();

// The chequered flag of the final lap.
extern Texture* chequer;
// Where the compact lap counter's box ends (its bottom, the inner edges of
// the last boxes on the left and the right), for the message overlay.
extern f32 multiBottom, multiLeftInner, multiRightInner;
// The bottom of the one-view lap counter's rows as drawn this frame, -1
// when it drew nothing: the rider-gap rows start below it.
extern f32 counterBottom;
// "overlays/lap_counter/height": a counter box's height.
f32 CounterHeight();

}  // namespace LapOverlays
