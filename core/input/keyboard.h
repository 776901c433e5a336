// Keyboard and mouse state kept by the window procedure.
#pragma once

#include "core/types.h"

namespace Keyboard {
// One flag a game key code, 1 while the key is held.
extern u8 down[256];
// Game key code of a virtual-key code: 8..46 are remapped (return 10, shift
// 253, control 254, alt 255, page up 5, page down 6, end 15, home 14, left 3,
// up 1, right 4, down 2, insert 11, delete 7), every other code is kept.
u32 MapVirtualKey(u32 virtualKey);
}  // namespace Keyboard

namespace Mouse {
// Bit 0 left, bit 1 right, bit 2 middle button held.
extern u32 buttons;
// Pointer position relative to the centre of the client area.
extern i32 dx;
extern i32 dy;
}  // namespace Mouse
