// The frames between the race's viewports: drawn over the composed scene
// in screen units, a dark bar along every edge where two viewports meet,
// and with three views the empty quarter filled, so a split picture never
// shows what an earlier frame left there.
#pragma once

#include "core/types.h"

namespace ViewFrames {

// The bar's width across, in screen units (x 0..1, y 0..0.75).
constexpr f32 kBarWidth = 0.006f;

// For the cameras' count and split byte: the bars and the filled quarter,
// over the whole screen.
void Draw();

}  // namespace ViewFrames
