// Colours as modules exchange them: four bytes red, green, blue, alpha.
#pragma once

#include "core/types.h"

struct Colour {
    u8 r = 0, g = 0, b = 0, a = 0;

    static Colour& Set(Colour& c, u8 r, u8 g, u8 b, u8 a) {
        c.r = r;
        c.g = g;
        c.b = b;
        c.a = a;
        return c;
    }
    static Colour& SetWhite(Colour& c) { return Set(c, 255, 255, 255, 255); }
    // The colour as the word r | g << 8 | b << 16 | a << 24.
    static u32 Packed(const Colour& c) { return u32(c.r) | u32(c.g) << 8 | u32(c.b) << 16 | u32(c.a) << 24; }
    static Colour& SetPacked(Colour& c, u8 r, u8 g, u8 b, u8 a) { return Set(c, r, g, b, a); }
};
