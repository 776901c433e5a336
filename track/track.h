// The loaded circuit of a race, as far as it is built yet: the skid-pan
// zone that the racing spline blends its cursors towards on the training
// circuit. The track load fills the record and sets Track::current.
#pragma once

#include "core/maths/vec3.h"
#include "core/types.h"
#include "track/oriented_box.h"

struct Track {
    i32 skidPanBoxCount = 0;  // 0 unless the circuit is the training circuit
    OrientedBox* skidPanBoxes = nullptr;
    i32 skidPanEntrance = 0;  // spline segment of the skid pan's entrance
    Vec3 skidPanCentre;

    // The circuit of the race, null while none is loaded.
    static Track* current;
};
