// The one pad event a screen receives each update, chosen by priority from
// a pad's newly pressed bits P and its auto-repeat bits R (which include
// the first press), the first rule giving a non-zero value:
//   1. P holds 0x1000: 0x1100 (reported as confirm and start);
//   2. P & 0x100 (confirm, even with back);
//   3. P & 0x300;
//   4. P & 0x200700, then P & 0x300700, P & 0x4300700, P & 0xC300700,
//      P & 0x1C300700 (each tier one more group of buttons);
//   5. R & 0x40, then R & 0x80, R & 0x10, R & 0x20 (one direction at a time);
//   6. 0.
#pragma once

#include "core/types.h"

namespace ScreenInput {

// The event of the bits of one pad.
u32 EventOf(u32 pressed, u32 repeat);
// The event of a player's pad; for player -1 the first non-zero event of
// the signed-on local players' pads in their order, or of every pad when
// nobody is signed on.
u32 ReadPad(i32 player);
// The player (pad) whose event ReadPad returned last; -1 when it returned
// none.
i32 LastPlayer();

}  // namespace ScreenInput
