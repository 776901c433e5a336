// The logo wipe: the transition drawn over a view while its bike is put
// back or a phase changes, with the logo mesh of the loading screen. A small
// stand-in for the drawn wipe: the same Length and Start, an update that runs
// a wipe's frames out and a draw that draws nothing; to be replaced by it.
#pragma once

#include "core/types.h"

struct LogoWipeRecord {
    u8 active = 0;
    i32 t = 0;  // frames since the start
};

namespace LogoWipe {

// Loads "overlays/Velkor_logo.mesh".
void LoadMesh();

// Frames until the wipe's midpoint: int(0.5 / speed), 25 with the default
// speed of 0.02.
i32 Length();
// Becomes active with t = 0 unless already active.
void Start(LogoWipeRecord* record);

// The wipe over the whole screen (the start phases'); each view has its own
// in its camera.
extern LogoWipeRecord global;
// The race's views (1..4): every wipe idle.
void Init(i32 views);
// One frame of an active wipe; it ends after twice its length.
void Update(LogoWipeRecord* record);
// Draws nothing yet.
void Draw(const LogoWipeRecord* record, f32 brightness);

}  // namespace LogoWipe
