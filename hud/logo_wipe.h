// The logo wipe: the transition drawn over a view while its bike is put
// back or a phase changes, with the logo mesh of the loading screen. A small
// stand-in for the drawn wipe (its update and draw) with the same Length and
// Start, to be replaced by it.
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

}  // namespace LogoWipe
