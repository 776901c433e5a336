// The layout of the race's viewports by camera count.
#pragma once

#include "core/types.h"

namespace Cameras {

// A viewport in screen fractions from the top left.
struct ViewRect {
    f32 x, y, w, h;
};

// Camera index's viewport among count: the whole screen for one; for two
// side by side (the saved split byte set) or one above the other; for
// three and four the quarters, left to right and top to bottom (three
// leave the bottom right quarter empty). halved (the sketch cheat's
// picture, drawn at half size) halves width and height.
ViewRect Layout(i32 count, i32 index, bool sideBySide, bool halved);

}  // namespace Cameras
