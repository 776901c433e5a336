// Float to integer as the mixers convert: truncated toward zero, where a
// plain conversion of a value out of range (or not a number) would be
// undefined; such values saturate, and not-a-number gives 0.
#pragma once

#include "core/types.h"

namespace Sound {

inline i32 TruncToInt(f32 v) {
    if (!(v == v)) return 0;
    if (v >= 2147483648.0f) return 2147483647;
    if (v <= -2147483648.0f) return -2147483647 - 1;
    return i32(v);
}

}  // namespace Sound
