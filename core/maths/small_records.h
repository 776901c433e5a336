// Tiny value records many screens and effects build inline.
#pragma once

#include "core/types.h"

// Four bytes in argument order: an RGBA colour, or four-byte shader
// settings.
struct Bytes4 {
    u8 v[4] = {0, 0, 0, 0};

    constexpr Bytes4() = default;
    constexpr Bytes4(u8 a, u8 b, u8 c, u8 d) : v{a, b, c, d} {}
    constexpr void Set(u8 a, u8 b, u8 c, u8 d) {
        v[0] = a;
        v[1] = b;
        v[2] = c;
        v[3] = d;
    }
    friend constexpr bool operator==(const Bytes4&, const Bytes4&) = default;
};

// Five 32-bit values in argument order: a small parameter record.
struct Rect5 {
    i32 v[5] = {0, 0, 0, 0, 0};

    constexpr Rect5() = default;
    constexpr Rect5(i32 a, i32 b, i32 c, i32 d, i32 e) : v{a, b, c, d, e} {}
    constexpr void Set(i32 a, i32 b, i32 c, i32 d, i32 e) {
        v[0] = a;
        v[1] = b;
        v[2] = c;
        v[3] = d;
        v[4] = e;
    }
    friend constexpr bool operator==(const Rect5&, const Rect5&) = default;
};

static_assert(sizeof(Bytes4) == 4);
static_assert(sizeof(Rect5) == 20);
