/*
 * Unpacks a set-up word by shift and mask and centres each field, so that 0x5555 gives five zeros.
 */
#include "race/state/setup_word.h"

namespace SetupWord {

void Values(u16 word, f32 (&values)[kValues]) {
    const i32 a = word & 3, b = (word >> 2) & 3, c = (word >> 4) & 15, d = (word >> 8) & 15, e = (word >> 12) & 15;
    values[0] = f32(a - 1);
    values[1] = f32(c - 5) * 0.2f;
    values[2] = f32(d - 5) * 0.2f;
    values[3] = f32(e - 5) * 0.2f;
    values[4] = f32(b - 1);
}

}  // namespace SetupWord
