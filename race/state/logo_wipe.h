// The logo wipe's steps: a short transition in which the views white out
// and back, hiding a cut (a bike put back on the track, the change of a
// start phase); the HUD draws the logo sweeping across it (hud/logo_wipe.h).
//
// A wipe runs t from 0 by "overlays/logowipe/speed" a step and ends past 1.
// Its whiteout level, (t - 0.4) x 2550 from t 0.4 and (1 - t) x 510 from
// t 0.5, peaks at 255 at the midpoint and raises its camera's whiteout (the
// global wipe's every view's). A speed of 0 gives a length of 0, and no
// wipe starts.
#pragma once

#include "core/types.h"
#include "race/state/logo_wipe_record.h"

namespace LogoWipe {

// Frames until the wipe's midpoint: int(0.5 / speed), 25 with the default
// speed of 0.02; 0 at speed 0.
i32 Length();
// Becomes active with t = 0 unless already active or the length is 0.
void Start(LogoWipeRecord* record);

// The wipe over the whole screen (the start phases'); each view has its own
// in its camera.
extern LogoWipeRecord global;
// The race's views (1..4): every wipe idle, each view's bound to its camera.
void Init(i32 views);
// One step of an active wipe.
void Update(LogoWipeRecord* record);
// The whiteout level of a wipe at t (0..255).
i32 WhiteoutAt(f32 t);

}  // namespace LogoWipe
