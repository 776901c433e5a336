// One logo wipe's record: whether it runs, how far, and the view it whites
// out. Each camera holds one for its view; the wipe's steps are in
// race/state/logo_wipe.h, its mesh and drawing the HUD's (hud/logo_wipe.h).
#pragma once

#include "core/types.h"

struct Camera;

struct LogoWipeRecord {
    u8 active = 0;
    f32 t = 0.0f;
    i32 steps = 0;             // updates since the start (t is steps x speed)
    Camera* camera = nullptr;  // the view it whites out; null for the global wipe
};
